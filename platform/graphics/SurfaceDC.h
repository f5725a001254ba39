#pragma once
// Device contexts over Cairo image surfaces that someone else owns (window surfaces), and access to
// the surface behind a memory DC's bitmap.
#include <cairo.h>

#include "platform/rtl/WinTypes.h"

// A DC drawing into `surface` (an image surface, RGB24 or ARGB32). `origin` is where logical (0,0)
// lies on the surface; `clip` is in surface coordinates (null: the whole surface) and is copied.
// SelectClipRgn on this DC further restricts drawing, never widens it past `clip`.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, HRGN clip);
// The same clipped to one rectangle (surface coordinates; an empty one: nothing may be drawn).
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip);
void DestroySurfaceDC(HDC dc);
// A DC drawing in vectors on any Cairo surface (a PDF page) of width x height device pixels, for the
// printer. Drawing stays vectors and text stays text; operations on pixels (raster operations other
// than copies, inversions, rectangle gradients) draw through a scratch image of the area, which starts
// white, as a page does; GetPixel answers CLR_INVALID, flood fills and blits from it fail.
// Destroyed with DestroySurfaceDC.
HDC CreateVectorDC(cairo_surface_t* surface, int width, int height);
// Points a vector DC at another surface, keeping its selected objects, modes and clip.
bool RetargetVectorDC(HDC dc, cairo_surface_t* surface);
// The pixels per inch a DC reports and maps with (96 until set; a printer page uses its own).
bool SetDCResolution(HDC dc, int dpiX, int dpiY);

// The image surface a DC draws into (for a memory DC: its selected bitmap's); not referenced.
cairo_surface_t* GetDCSurface(HDC dc);
// The image surface of a bitmap (RGB24, or ARGB32 for 32-bit DIB sections); not referenced.
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);
// A bitmap made from a copy of an image surface's pixels.
HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface);
// Writes the DC's pixels (its whole surface) as PNG; false on failure.
bool SaveDCToPng(HDC dc, const char* fileName);
bool SaveBitmapToPng(HBITMAP bitmap, const char* fileName);

// Makes pending drawing visible in the surface's data (call before reading pixels directly).
void GdiFlush();
