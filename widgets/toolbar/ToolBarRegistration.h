#pragma once
// Registers every class of the toolbar family by name, for form resources; idempotent.
void RegisterToolBarClasses();
