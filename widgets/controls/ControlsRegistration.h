#pragma once
// Makes every class of the office controls known by name to the form reader.
void RegisterControlsClasses();
