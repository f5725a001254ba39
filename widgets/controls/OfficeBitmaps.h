#pragma once
// Small bitmaps that the office controls draw anew (their own artwork) and register as program
// resources of type BITMAP, so that they load by name as any bitmap resource does.
#include <cstdint>
#include <functional>
#include <string>

// A pixel colour as 0xRRGGBB.
using TPixelAt = std::function<std::uint32_t(int X, int Y)>;
// Registers a Width x Height, 24 bits per pixel bitmap resource whose pixel (X, Y) (from the top
// left) is Pixel(X, Y). The bytes live for the whole run.
void RegisterBitmapResource(const std::string& Name, int Width, int Height, const TPixelAt& Pixel);
