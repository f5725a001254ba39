#pragma once
// The console's windows, created once at start-up in the order the program needs (the main window
// first: the later ones read it), and freed together.
void CreateConsoleForms();
// Frees the windows newest first; their global pointers become null.
void FreeConsoleForms();
