// Inside platform/gfx only: the cairo objects behind Surface and Canvas.
#pragma once

#include <cairo.h>

#include "platform/gfx/gfx.h"

namespace gfx {

struct Surface::Impl {
    cairo_surface_t* s = nullptr;
    int w = 0, h = 0;
    // A page of a PDF file: drawn as vectors, no pixels to read or write.
    bool vector = false;
    ~Impl() {
        if (s) cairo_surface_destroy(s);
    }
    std::uint32_t* row(int y) const {
        return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
    }
};

struct Canvas::Impl {
    cairo_t* cr = nullptr;
    bool clipped = false;  // a clip of one drawing pushed (pages of PDF files)
    ~Impl() {
        if (cr) cairo_destroy(cr);
    }
};

// Surface pixels before and after direct access (rasters only).
inline void begin_pixels(const Surface& s) { cairo_surface_flush(s.impl()->s); }
inline void end_pixels(Surface& s) { cairo_surface_mark_dirty(s.impl()->s); }
inline bool is_vector(const Surface& s) { return s.impl() && s.impl()->vector; }
// After cairo drew: a raster's pixels current for direct access (a page of a
// PDF file has none; flushing it would only cost).
inline void drawn(const Surface& s) {
    if (!is_vector(s)) cairo_surface_flush(s.impl()->s);
}

}  // namespace gfx
