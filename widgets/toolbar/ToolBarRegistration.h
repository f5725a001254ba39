#pragma once
// The toolbar family: toolbars that dock, float and fold, their styling, and a ribbon-like pager.
//
// Where things are:
// - toolbar/     the toolbar (AdvToolBar.h; its layout, painting, menu bar mode, MDI buttons,
//                overflow, size variants and keys in AdvToolBar*.cpp), its buttons and separators,
//                the data-aware button, the container, the option window and the compact window.
// - docking/     dock panels and their rows, dragging a toolbar between them, the floating window,
//                and the stored positions of toolbars and panels.
// - styling/     the styler base and its broadcast, the office and fantasy looks, the appearance
//                sets, the style file, the shared drawing routines and the Vista button face.
// - pager/       the pager (AdvToolBarPager.h; tab sizing, painting, frame and key tips in
//                AdvToolBarPager*.cpp), its pages, tab settings and groups, the quick access
//                toolbar and the captionless pager form.
// - customizer/  the customizer component and its two dialogs.
// This header registers every class of the family by name, for form resources.

// Registers every class of the family by name; idempotent.
void RegisterToolBarClasses();
