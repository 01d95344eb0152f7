#pragma once
// Pictures drawn with cairo: a surface of an exact size, its pixels taken
// back un-premultiplied with colour bled into the transparent ones, and
// lettering from a font file of the platform (no font lookup by name).

#include <cairo.h>

#include <string>

#include "kit/cImage.h"

// A cleared ARGB surface; the caller destroys it.
cairo_surface_t* NewSurface(int32_t width, int32_t height);
cImage FromSurface(cairo_surface_t* surface);
cairo_surface_t* ToSurface(const cImage& image);
// Selects the outline font of that file for the context's text; false when it cannot be read.
bool UseFontFile(cairo_t* cairo, const std::string& path);
// The DejaVu files the lettering uses.
std::string FontPath(const char* file);
// Fills a rounded rectangle path.
void RoundedRectangle(cairo_t* cairo, double x, double y, double w, double h, double r);
// Sets an ARGB colour.
void SetColor(cairo_t* cairo, uint32_t argb);
