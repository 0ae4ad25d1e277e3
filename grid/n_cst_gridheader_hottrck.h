// Header hot-track of a grid DataWindow control: a thin coloured rectangle
// under each column's header text, shown under the header text the pointer
// rests on while that text is highlighted, and a 200 ms timer on the grid's
// window that clears the highlight once the pointer has left the text.
//
// The grid control that creates the object attaches it with
// of_set_requestor, prepares the rectangles with of_create_hottrack_effects
// once its header is drawn, forwards its mouse moves (dwnmousemove over the
// header band, process_timer elsewhere) and timer ticks (process_timer), and
// destroys the object with itself.  Destroying the object stops its timer.
#pragma once

#include <cstdint>

#include "grid/dw_control.h"
#include "platform/runtime/array.h"
#include "platform/runtime/object.h"

namespace grid {

class n_cst_gridheader_hottrck : public rt::NonVisualObject {
public:
    static constexpr std::int16_t success = 1;
    static constexpr std::int16_t failure = -1;
    static constexpr std::int16_t transparent_mode = 1;
    static constexpr std::int16_t opaque_mode = 2;
    static constexpr const char* object_type = "text";

    n_cst_gridheader_hottrck();

    // Tracking: a mouse move over the header band / a move elsewhere or a tick.
    rt::EventResult dwnmousemove(int xpos, int ypos, long row, DwObject* dwo);
    void process_timer();

    // The Windows timer calls, on the requestor's window.
    rt::Long settimer(const rt::Long& hwnd, const rt::Long& nidevent, const rt::Long& uelapse,
                      const rt::Long& lptimerfunc);
    rt::Long killtimer(const rt::Long& hwnd, const rt::Long& nidevent);

    // 1 when the control is a grid (it becomes the requestor), -1 otherwise.
    rt::Integer of_set_requestor(DataWindowControl* adw);
    void of_set_useborder(const rt::Boolean& ab_switch);
    void of_set_header_suffix(const rt::String& as_suffix);
    // Creates the hidden rectangles under the visible detail columns' header
    // texts: 1, or -1 when the engine refused a statement.
    rt::Integer of_create_hottrack_effects();

    // Read-only views for the grid and for tests.
    DataWindowControl* requestor() const noexcept { return idw_requestor.get(); }
    bool has_hot_text() const { return idwo_columnheader_text.valid(); }
    std::string hot_text_name() const {
        return idwo_columnheader_text.valid() ? idwo_columnheader_text->Name().str() : std::string();
    }
    bool useborder() const noexcept { return ib_useborder; }
    const rt::String& header_suffix() const noexcept { return is_defaultheadersuffix; }

protected:
    // Names of the requestor's objects of a type ("*" any) in a band ("*"
    // any), visible ones only when asked; the count listed.
    rt::Integer of_getobjects(rt::Array<rt::String>& as_objlist, const rt::String& as_objtype,
                              const rt::String& as_band, bool ab_visibleonly);
    rt::EventResult destructor() override;

    rt::Ref<DataWindowControl> idw_requestor;
    rt::String is_defaultheadersuffix = "_t";
    rt::Ref<DwObject> idwo_columnheader_text;
    std::int16_t ii_default_border = 0;
    std::int16_t ii_hottrack_border = 6;
    rt::String is_httrck_underline_color = "1683961";
    bool ib_useborder = false;

private:
    // Gives the hot text back its transparent look and hides its rectangle.
    void restore(DwObject& text, bool border_first);
};

}  // namespace grid
