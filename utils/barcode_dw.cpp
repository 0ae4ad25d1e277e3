#include "utils/barcode_dw.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/expr.h"
#include "platform/runtime/errors.h"
#include "platform/ui/desktop.h"
#include "utils/n_barcode128b.h"

namespace partsbin {

namespace {

// The end both create statements share.
constexpr const char* kTail =
    "  tag=\"*\"  visible=\"1\"  font.face=\"Arial\" font.height=\"-12\" font.weight=\"400\"  font.family=\"2\" "
    "font.pitch=\"2\" font.charset=\"0\" background.mode=\"2\" background.color=\"0\" ) ";

std::string dec(const rt::Integer& v) { return v.is_null() ? std::string() : std::to_string(v.get()); }

// An expression argument as a whole number (null stays null).
rt::Integer arg_integer(const dw::Value& v) {
    if (v.is_null()) return rt::Integer::null();
    double d = v.to_number();
    if (!(d >= -32768.0 && d < 32768.0)) return rt::Integer::null();
    return rt::Integer(static_cast<std::int16_t>(d));
}

}  // namespace

namespace {

// f_getbarlocation for a code that is not null (cut at its first NUL, as a
// string is).
rt::Long bar_location(std::string_view code, const rt::Integer& width, const rt::Integer& num,
                      const rt::Integer& sign) {
    if (code.empty()) return rt::Long(0);
    // Positions are kept in 32 bits: a long barcode at a wide module lies
    // past 32767 units, which a 16-bit result would wrap.
    if (width.is_null() || num.is_null() || sign.is_null()) return rt::Long::null();
    // A page of barcodes asks for every bar of each row's code in turn: the
    // bars of the last code are kept (the encoder holds only its constant
    // pattern table, so one per thread serves every evaluation).
    struct Last {
        n_barcode128b encoder;
        bool valid = false, encoded = false;
        std::string code;
        std::int16_t width = 0;
        std::vector<std::pair<std::int32_t, std::int32_t>> bars;
    };
    thread_local Last last;
    if (!last.valid || last.code != code || last.width != width.get()) {
        last.encoded = last.encoder.bars(rt::String(code), width.get(), last.bars);
        last.code = std::string(code);
        last.width = width.get();
        last.valid = true;
    }
    if (!last.encoded) return -1;
    const long n = num.get();
    if (n < 1 || n > static_cast<long>(last.bars.size()) || (sign.get() != 1 && sign.get() != 2)) return 1;
    const auto& bar = last.bars[static_cast<std::size_t>(n - 1)];
    return rt::Long(sign.get() == 1 ? bar.first : bar.second);
}

}  // namespace

rt::Long f_getbarlocation(const rt::String& code, const rt::Integer& width, const rt::Integer& num,
                             const rt::Integer& sign) {
    if (code.is_null()) return rt::Long(0);
    return bar_location(code.str(), width, num, sign);
}

void register_f_getbarlocation() {
    dw::register_function("f_getbarlocation", [](const std::vector<dw::Value>& a) -> dw::Value {
        if (a.size() != 4) throw dw::EvalError("f_getbarlocation takes 4 arguments");
        if (a[0].is_null()) return dw::Value::number(0);
        // The code as a string holds it (up to a NUL), read in place: every
        // bar of every row drawn asks.
        std::string text;
        std::string_view code;
        if (a[0].kind() == dw::Kind::String) {
            code = a[0].str();
        } else {
            text = a[0].text();
            code = text;
        }
        code = code.substr(0, code.find('\0'));
        rt::Long r = bar_location(code, arg_integer(a[1]), arg_integer(a[2]), arg_integer(a[3]));
        return r.is_null() ? dw::Value::null() : dw::Value::number(r.get());
    }, 4);
}

rt::Integer f_setbar(ui::DataWindowControl* as_dw, const rt::String& as_barcode, const rt::Integer& al_width,
                     const rt::Integer& al_xpos, const rt::Integer& al_ypos, const rt::Integer& al_high,
                     const rt::Integer& as_charcount, const rt::Integer& ai_flag) {
    register_f_getbarlocation();
    f_getbarlocation("", rt::Integer(0), rt::Integer(0), rt::Integer(0));
    if (!as_dw) throw rt::RuntimeError(rt::ErrorCode::NullObject);
    as_dw->SetRedraw(false);
    // N = (n + 3) * 3 + 1, in 16 bits as the count is kept.
    rt::Integer n = (as_charcount + rt::Integer(3)) * rt::Integer(3) + rt::Integer(1);
    const std::string c = as_barcode.is_null() ? std::string() : as_barcode.str();
    const std::string w = dec(al_width), x = dec(al_xpos), y = dec(al_ypos), h = dec(al_high);
    std::string batch;
    const int flag = ai_flag.is_null() ? -1 : ai_flag.get();
    if ((flag == 0 || flag == 1) && !n.is_null()) {
        for (int k = 1; k <= n.get(); ++k) {
            const std::string kk = std::to_string(k);
            as_dw->Modify(rt::String(" destroy t_bar_" + c + kk + " "));
            if (flag == 0) {
                batch += "create text(band=detail alignment=\"0\" text=\"\" border=\"0\" color=\"0\" x=\"20\t" + x +
                         " + f_getbarlocation( " + c + "," + w + "," + kk + ",1)\" y=\"" + y + "\" height=\"" + h +
                         "\" width=\"1\tf_getbarlocation( " + c + "," + w + "," + kk +
                         ",2)\" html.valueishtml=\"0\"  name=t_bar_" + c + kk + kTail;
            } else {
                batch += "create text(band=detail alignment=\"0\" text=\"\" border=\"0\" color=\"0\" x=\"" + x +
                         "\" y=\"20\t" + y + " + f_getbarlocation( " + c + "," + w + "," + kk +
                         ",1)\" height=\"1\t f_getbarlocation( " + c + "," + w + "," + kk + ",2) \" width=\"" + h +
                         "\" html.valueishtml=\"0\"  name=t_bar_" + c + kk + kTail;
            }
        }
    }
    rt::String answer = as_dw->Modify(rt::String(batch));
    if (answer.is_null() || answer.str().empty()) {
        as_dw->SetRedraw(true);
        return rt::Integer(0);
    }
    ui::MessageBox("", rt::String(std::string("生成条码失败，请重试！ ") + answer.str()), rt::Icon::Information);
    as_dw->SetRedraw(true);
    return rt::Integer(-1);
}

}  // namespace partsbin
