#pragma once
// Registers every component class the console's form resources name (the class library's, the
// office controls', the grid's and its editors'). Safe to call more than once.
void RegisterConsoleClasses();
