/*
 * Drives a Windows tooltip window through SendMessageA, using small wrappers around the declared
 * Windows functions. m_tooltips creates its window in constructor and destroys it in destructor.
 * Tools are described by TOOLINFOA records from tool_info() and added by add_tool(), which gives
 * each tool the next toolid and copies its text into a LocalAlloc block. A block lives in blocks_
 * until a posted callback frees it, or until end_life() frees whatever is left. n_tooltip creates
 * its window on the first of_controlregister(), sends its settings to that one window, and records
 * each tool's control handle in iul_handle under the tool's id.
 */
#include "controls/m_tooltips.h"

#include <algorithm>

#include "host/host.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/messagebox.h"
#include "platform/runtime/system.h"
#include "platform/win32/win32.h"

namespace controls {

namespace {

// The text cut so that it and its zero fit a block of `block` bytes, on a
// whole character.
rt::String fit(const rt::String& s, std::size_t block) {
    // block - 1 leaves a byte for the terminating zero: with 80 bytes, at most 79 bytes of text
    // are kept. A null text becomes empty.
    return rt::cut_on_char_boundary(s.is_null() ? rt::String("") : s, block - 1);
}

std::int32_t handle_of(const ui::Control* o) { return rt::Handle(o).get(); }

// A control's width and height in pixels (UnitsToPixels).
win32::RECT client_rect_of(const ui::Control* o) {
    // A null or invalid control raises NullObject before its size is read. The width and height
    // are narrowed to 16 bits before conversion.
    if (!o || !o->is_valid()) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    // Only right and bottom are set here, from the control's size.
    win32::RECT r;
    r.right = rt::UnitsToPixels(rt::Integer(static_cast<std::int16_t>(o->Width())), rt::ConvertType::XUnitsToPixels).get();
    r.bottom = rt::UnitsToPixels(rt::Integer(static_cast<std::int16_t>(o->Height())), rt::ConvertType::YUnitsToPixels).get();
    return r;
}

}  // namespace

// Looks up the host's invo_tooltip and raises NullObject when it is absent or is not an
// m_tooltips.
m_tooltips& tooltip_object() {
    auto* t = dynamic_cast<m_tooltips*>(host::current().invo_tooltip.get());
    if (!t) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    return *t;
}

// ---- the declared Windows functions ---------------------------------------------------

void m_tooltips::initcommoncontrols() { win32::InitCommonControls(); }

// Arguments arrive unsigned and are cast to signed 32-bit for the call.
std::int32_t m_tooltips::createwindowexa(std::uint32_t dwexstyle, const rt::String& classname, std::int32_t windowname,
                                         std::uint32_t dwstyle, std::uint32_t x, std::uint32_t y, std::uint32_t nwidth,
                                         std::uint32_t nheight, std::uint32_t hwndparent, std::uint32_t hmenu,
                                         std::uint32_t hinstance, std::uint32_t lpparam) {
    return win32::CreateWindowExA(dwexstyle, classname, windowname, dwstyle, static_cast<std::int32_t>(x),
                                  static_cast<std::int32_t>(y), static_cast<std::int32_t>(nwidth),
                                  static_cast<std::int32_t>(nheight), static_cast<std::int32_t>(hwndparent),
                                  static_cast<std::int32_t>(hmenu), static_cast<std::int32_t>(hinstance),
                                  static_cast<std::int32_t>(lpparam));
}

std::int16_t m_tooltips::destroywindow(std::int32_t hwnd) { return static_cast<std::int16_t>(win32::DestroyWindow(hwnd)); }

// The record goes by reference, so the tooltip window can read its text and rectangle.
std::int16_t m_tooltips::tooltipmsg(std::int32_t hwnd, std::int32_t umsg, std::int32_t wparam, win32::TOOLINFOA& t) {
    // An integer result keeps the low 16 bits of the message's.
    return static_cast<std::int16_t>(
        win32::SendMessageA(hwnd, static_cast<std::uint32_t>(umsg), static_cast<std::uint32_t>(wparam), t));
}

std::int16_t m_tooltips::relaymsg(std::int32_t hwnd, std::int32_t umsg, std::int32_t wparam, win32::MSG& m) {
    return static_cast<std::int16_t>(
        win32::SendMessageA(hwnd, static_cast<std::uint32_t>(umsg), static_cast<std::uint32_t>(wparam), m));
}

std::int32_t m_tooltips::localalloc(std::int32_t flags, std::int32_t bytes) {
    return win32::LocalAlloc(static_cast<std::uint32_t>(flags), bytes);
}

std::int32_t m_tooltips::localfree(std::int32_t memhandle) { return win32::LocalFree(memhandle); }

std::int32_t m_tooltips::lstrcpy(std::int32_t destination, const rt::String& source) {
    return win32::lstrcpy(destination, source);
}

// ---- m_tooltips ------------------------------------------------------------------------

m_tooltips::m_tooltips() = default;
m_tooltips::~m_tooltips() = default;

// A topmost tooltip window with default position and size, no parent and no menu, owned by the
// application's instance handle.
std::int32_t m_tooltips::create_window(std::uint32_t style) {
    return createwindowexa(ws_ex_topmost, tooltips_class, 0, style, cw_usedefault, cw_usedefault, cw_usedefault,
                           cw_usedefault, 0, 0, static_cast<std::uint32_t>(rt::ApplicationHandle().get()), 0);
}

// Common controls are initialised before the window is created; hwndtt is then used by every later
// message.
rt::EventResult m_tooltips::constructor() {
    initcommoncontrols();
    hwndtt = create_window(win32::TTS_NOPREFIX);
    return rt::no_value;
}

rt::EventResult m_tooltips::destructor() {
    destroywindow(hwndtt);
    return rt::no_value;
}

// The base end_life runs first. Then blocks whose posted release never ran are freed, and the list
// is emptied so no block is freed twice.
void m_tooltips::end_life() {
    rt::NonVisualObject::end_life();
    // Blocks whose posted release was dropped with the object.
    for (std::int32_t b : blocks_) localfree(b);
    blocks_.clear();
}

// A failed allocation returns 0 and is not recorded. Otherwise the block outlives this call until
// the posted callback removes it from blocks_ and frees it.
std::int32_t m_tooltips::take_block(std::int32_t bytes) {
    std::int32_t b = localalloc(0, bytes);
    if (b == 0) return 0;
    blocks_.push_back(b);
    Post([this, b] {
        std::erase(blocks_, b);
        localfree(b);
    });
    return b;
}

// Only the size, flags, window handle, instance and id are set; text and rectangle are left to the
// caller.
win32::TOOLINFOA m_tooltips::tool_info(const ui::Control* object, std::int32_t flags, std::int32_t id) {
    win32::TOOLINFOA t;
    t.cbSize = 40;
    t.uFlags = flags;
    t.hwnd = handle_of(object);
    t.hinst = 0;
    t.uId = id;
    return t;
}

// The tool takes the current toolid, which then advances even if the add fails, so ids are
// consecutive per call. The result is the window's answer to ttm_addtool, and callers treat 0 as
// failure.
std::int16_t m_tooltips::add_tool(ui::Control* object, const rt::String& text, std::int32_t flags,
                                  std::int32_t bytes, win32::TOOLINFOA& t) {
    t = tool_info(object, flags, toolid);
    ++toolid;
    t.lpszText = take_block(bytes);
    lstrcpy(t.lpszText, fit(text, static_cast<std::size_t>(bytes)));
    t.rect = client_rect_of(object);
    return tooltipmsg(hwndtt, ttm_addtool, 0, t);
}

// An 80-byte text block. On success the result is the id just used (toolid - 1); on failure it is
// -1.
std::int16_t m_tooltips::addtool(ui::Control* object, const rt::String& tiptext, std::int16_t flags) {
    win32::TOOLINFOA t;
    if (add_tool(object, tiptext, flags, 80, t) == 0) return -1;
    return static_cast<std::int16_t>(toolid - 1);
}

// The message number is fixed at 512 whatever event is current. wParam and lParam come from the
// current message's WordParm and LongParm, with null taken as 0.
void m_tooltips::relaymsg(ui::Control* object) {
    win32::MSG m;
    m.hwnd = handle_of(object);
    m.message = 512;
    auto& message = rt::message();
    m.wParam = message.WordParm.is_null() ? 0 : static_cast<std::int32_t>(message.WordParm.get());
    m.lParam = message.LongParm.is_null() ? 0 : message.LongParm.get();
    relaymsg(hwndtt, ttm_relayevent, 0, m);
}

// The caller owns the text block and keeps it valid for the send.
void m_tooltips::settiptext(ui::Control* object, std::int32_t uid, std::int32_t tiptext) {
    win32::TOOLINFOA t = tool_info(object, 0, uid);
    t.lpszText = tiptext;
    tooltipmsg(hwndtt, ttm_updatetiptext, 0, t);
}

// A 255-byte block, so at most 254 bytes of text; it is freed as soon as the update message
// returns.
void m_tooltips::settiptext(ui::Control* object, std::int32_t uid, const rt::String& tiptext) {
    std::int32_t block = localalloc(0, 255);
    lstrcpy(block, fit(tiptext, 255));
    settiptext(object, uid, block);
    localfree(block);
}

// Gives the tool with id uid a new rectangle, in the coordinates the caller passes.
void m_tooltips::updatetiprect(ui::Control* object, std::int32_t uid, std::int32_t left, std::int32_t top,
                               std::int32_t right, std::int32_t bottom) {
    win32::TOOLINFOA t = tool_info(object, 0, uid);
    t.rect = win32::RECT{left, top, right, bottom};
    tooltipmsg(hwndtt, ttm_newtoolrect, 0, t);
}

// A null or false status sends 0 and deactivates tracking.
void m_tooltips::settrack(ui::Control* object, std::int16_t uid, const rt::Boolean& status) {
    win32::TOOLINFOA t = tool_info(object, 0, uid);
    tooltipmsg(hwndtt, ttm_trackactivate, !status.is_null() && status.get() ? 1 : 0, t);
}

// x and y are packed into lParam by make_lparam.
void m_tooltips::settipposition(std::int16_t x, std::int16_t y) {
    win32::SendMessageA(hwndtt, ttm_trackposition, 0, ui::make_lparam(x, y));
}

// lParam 1 asks the window to redraw with the new font.
void m_tooltips::setfont(std::int32_t hfont) {
    win32::SendMessageA(hwndtt, wm_setfont, static_cast<std::uint32_t>(hfont), 1);
}

// ---- n_tooltip ----------------------------------------------------------------------------

std::uint32_t n_tooltip::sendmessagestring(std::uint32_t hwnd, std::uint32_t msg, std::uint32_t wparam,
                                           rt::String& lpzstring) {
    return static_cast<std::uint32_t>(win32::SendMessageA(static_cast<std::int32_t>(hwnd), msg, wparam, lpzstring));
}

// Creates no window; of_controlregister creates it when first called.
rt::EventResult n_tooltip::constructor() {
    initcommoncontrols();
    return rt::no_value;
}

std::int16_t n_tooltip::of_controlregister(ui::Control* controlobject, const rt::Integer& tipstyle,
                                           const rt::String& tip, std::int16_t title, const rt::String& titlename,
                                           std::int16_t maxwidth, std::int32_t bkcolor, std::int32_t textcolor) {
    // hwndtt <= 0 means no window yet; later calls reuse the first one.
    if (hwndtt <= 0) {
        // Only this first window decides the style: 0 gives balloons
        // (TTS_BALLOON | TTS_NOPREFIX, written 68 as the system accepts it).
        bool balloon = !tipstyle.is_null() && tipstyle.get() == 0;
        hwndtt = create_window(balloon ? 68u : 2u);
    }
    // These settings go to the single window, so they apply to all of its tools, and the last
    // registration's values win.
    of_setmaxwidth(maxwidth);
    of_settipbkcolor(bkcolor);
    of_settiptextcolor(textcolor);
    of_settiptitle(title, titlename);
    return of_addtool(controlobject, tip, 0);
}

// The third argument is ignored. Each tool gets a 120-byte text block and ttf_subclass. iul_handle
// records the control's handle under the tool's id even when the add fails.
std::int16_t n_tooltip::of_addtool(ui::Control* ado_object, const rt::String& as_tiptext, std::int16_t) {
    win32::TOOLINFOA t;
    std::int16_t added = add_tool(ado_object, as_tiptext, ttf_subclass, 120, t);
    iul_handle[rt::Long(t.uId)] = rt::ULong(static_cast<std::uint32_t>(t.hwnd));
    if (added == 0) {
        rt::MessageBox("Error", "Cannot register object in the toolwindow control!", rt::Icon::StopSign);
        return -1;
    }
    return static_cast<std::int16_t>(toolid - 1);
}

// Always returns 1, whatever the delete message answers.
std::int16_t n_tooltip::of_removetool(ui::Control* ado_object, std::int16_t ai_toolid) {
    win32::TOOLINFOA t = tool_info(ado_object, ttf_subclass, ai_toolid);
    tooltipmsg(hwndtt, ttm_deltool, 0, t);
    // The removed id's slot no longer names a control.
    if (ai_toolid >= 1 && static_cast<std::int64_t>(ai_toolid) <= iul_handle.upper_bound())
        iul_handle[rt::Long(ai_toolid)] = rt::ULong(0u);
    return 1;
}

void n_tooltip::of_setmaxwidth(std::int32_t al_maxwidth) {
    // The width keeps its 32 bits: 40000 units are 9143 pixels.
    win32::SendMessageA(hwndtt, ttm_setmaxtipwidth, 0, rt::lu_to_px_x(al_maxwidth));
}

// A null title is sent as an empty string; the icon goes in wParam.
void n_tooltip::of_settiptitle(std::int16_t ai_icon, const rt::String& as_title) {
    rt::String title = as_title.is_null() ? rt::String("") : as_title;
    sendmessagestring(static_cast<std::uint32_t>(hwndtt), ttm_settitlea, static_cast<std::uint32_t>(ai_icon), title);
}

void n_tooltip::of_settiptextcolor(std::int32_t aul_color) {
    win32::SendMessageA(hwndtt, ttm_settiptextcolor, static_cast<std::uint32_t>(aul_color), 0);
}

void n_tooltip::of_settipbkcolor(std::int32_t aul_color) {
    win32::SendMessageA(hwndtt, ttm_settipbkcolor, static_cast<std::uint32_t>(aul_color), 0);
}

// Returns the font handle the tooltip window reports.
std::int32_t n_tooltip::of_getfont() { return win32::SendMessageA(hwndtt, wm_getfont, 0, 0); }

}  // namespace controls
