#pragma once
// Makes every class of the editors known by name to the form reader.
void RegisterEditorsClasses();
