// The five grid DataWindow controls.  Each is a DataWindow control that
// carries a subset of the shared grid behaviours (grid_behaviours.h):
//
//   class            sort  saved layout       header looks  menu           other
//   uo_dwtitlesort   yes   whole              yes           m_dweditgrid   accepts the edit on losing focus
//   u_dw             yes   -                  yes           -              "ico/up.gif"; not bound to sqlca
//   uo_dwtitlesort1  yes   whole              -             m_dweditgrid   accepts the edit on losing focus
//   ue_dw            -     whole              -             m_dweditgrid   menu at its own position
//   uo_dwset         -     labels, visibility -             m_dwedit       ue_addrow
//
// The application places an instance on a window and gives it a DataWindow
// object (set_DataObject) before the window opens; the constructor event
// then binds it to sqlca, applies the saved layout (posting ue_qx to the
// holder) and, for the two classes with header looks, draws the "XP" header.
#pragma once

#include "grid/grid_behaviours.h"

namespace grid {

class uo_dwtitlesort : public DataWindowControl, public HeaderSort, public SavedLayout, public HeaderStyle {
public:
    uo_dwtitlesort();
    void ue_dwset() { open_settings(); }

protected:
    rt::EventResult constructor() override;
    rt::EventResult destructor() override;
    rt::EventResult clicked(int xpos, int ypos, long row, DwObject* dwo) override;
    rt::EventResult losefocus() override;
    rt::EventResult rbuttondown(int xpos, int ypos, long row, DwObject* dwo) override;
    rt::EventResult dwmousemove(int xpos, int ypos, long row, DwObject* dwo) override;
    rt::EventResult timer() override;
    std::string header_text_lead(const std::string& header_text) const override {
        return HeaderStyle::header_text_lead(header_text);
    }
    void layout_applied() override { follow_layout(); }
};

class u_dw : public DataWindowControl, public HeaderSort, public HeaderStyle {
public:
    u_dw();

protected:
    rt::EventResult constructor() override;
    rt::EventResult destructor() override;
    rt::EventResult clicked(int xpos, int ypos, long row, DwObject* dwo) override;
    rt::EventResult dwmousemove(int xpos, int ypos, long row, DwObject* dwo) override;
    rt::EventResult timer() override;
};

class uo_dwtitlesort1 : public DataWindowControl, public HeaderSort, public SavedLayout {
public:
    uo_dwtitlesort1();
    void ue_dwset() { open_settings(); }

protected:
    rt::EventResult constructor() override;
    rt::EventResult clicked(int xpos, int ypos, long row, DwObject* dwo) override;
    rt::EventResult losefocus() override;
    rt::EventResult rbuttondown(int xpos, int ypos, long row, DwObject* dwo) override;
};

class ue_dw : public DataWindowControl, public SavedLayout {
public:
    ue_dw();
    void ue_dwset() { open_settings(); }

protected:
    rt::EventResult constructor() override;
    rt::EventResult rbuttondown(int xpos, int ypos, long row, DwObject* dwo) override;
};

class uo_dwset : public DataWindowControl, public SavedLayout {
public:
    uo_dwset();
    void ue_dwset() { open_settings(); }
    // Appends an empty row, makes it current with the first column and
    // gives the control the focus; the new row's number (-1 on failure).
    rt::Integer ue_addrow();

protected:
    rt::EventResult constructor() override;
    rt::EventResult rbuttondown(int xpos, int ypos, long row, DwObject* dwo) override;
};

}  // namespace grid
