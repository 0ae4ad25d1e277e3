// The DataWindow expression language: parsed once, evaluated per row.
//
// Literals: numbers, '…' and "…" strings (tilde escapes), true/false.
// Operators by precedence: unary - ; ^ ; * / ; + - (string + joins) ;
// = <> != < <= > >= like / not like, [not] in (a, b ...), [not] between a
// and b ; not ; and ; or.  IN and BETWEEN compare as = and <= do (null when
// the item is null, or when IN finds no equal value and one was null).
// Comparisons with a null operand give null; a number compared with a text
// compares as numbers when the text is a number (blanks around it allowed),
// and is an error of the expression when it is not.  Text comparison is
// byte-exact (case-sensitive).  Names are columns or computed fields of the
// row; calls go to the built-in functions or to global functions registered
// with `register_function`.  A call of a built-in function with a number of
// arguments it does not take is refused when the text is parsed, and so is
// an aggregate (sum(qty for all), max(qty)): the engine has none.  A call of
// any other function is checked where the expression is made (Modify, an
// object's creation, SetFilter ...: check_functions).  Each argument of a
// built-in function takes the kinds of value its form names
// (expr_functions.h): a text counts as the number, date or time it holds
// where one is taken; any other value of another kind is an error of the
// expression, and a literal of another kind is refused where the expression
// is made, naming the function.
// case(x WHEN 1 THEN r1 WHEN 2, 3 THEN r2 WHEN 4 TO 9 THEN r3 WHEN IS > 9
// THEN r4 ELSE r5) answers the result of the first WHEN that x meets (a
// value it equals, a range it lies in, a comparison), else the ELSE
// result, else null; a malformed case() is refused when parsed.
//
// Limits: text nested deeper than kMaxExprDepth levels is refused with an
// error, as any malformed expression is.  Brackets, function calls, unary
// - and not, and each comparison of a chain count a level; a chain of
// + - * / ^, of and or of any length is one level and is evaluated operand
// by operand (text joined with + grows in place).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datawindow/value.h"

namespace dw {

inline constexpr int kMaxExprDepth = 256;

// A fault while evaluating: unknown name, wrong argument, type mismatch.
struct EvalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What an expression sees of its DataWindow.
class ExprContext {
public:
    virtual ~ExprContext() = default;
    // Value of a column or computed field in `row`; throws EvalError when the
    // name is unknown.
    virtual Value name_value(std::string_view name, long row) = 0;
    virtual bool has_name(std::string_view name) const = 0;
    virtual std::string describe_path(std::string_view path) = 0;
    virtual long current_row() const = 0;
    virtual long row_count() const = 0;
    virtual bool row_is_new(long row) const = 0;
    virtual std::string lookup_display(std::string_view column, long row) = 0;
    virtual long page_of(long row) const = 0;
    virtual long page_count() const = 0;
    virtual rt::DateTime now() const = 0;
    // Fast access to plain columns: a slot number for a name (-1 when the
    // name is no plain column) and the value held there for a row (false
    // when the row does not exist).  Slots stay valid while the context's
    // columns do not change.
    virtual int slot_of(std::string_view name) const { return -1; }
    virtual bool slot_value(int slot, long row, Value& out) const { return false; }
    // The text held there, without a copy: false when the item is no text
    // (null, or of another kind) or the row does not exist.
    virtual bool slot_text(int slot, long row, std::string_view& out) const { return false; }
    // LookUpDisplay of the text held there, without a copy (the code table's
    // display text, or the text itself): false when the item is no text or
    // its column needs the general path (a drop-down DataWindow).
    virtual bool slot_display_text(int slot, long row, std::string_view& out) { return false; }
    // What GetText() answers: the text in the field over the current item
    // (the text being accepted while a validation rule checks it).
    virtual std::string text_being_edited() const { return ""; }
};

using GlobalFunction = std::function<Value(const std::vector<Value>&)>;
// Global functions callable from expressions (names compared without case).
// They belong to the current rt::Application and go away with it.  With
// `args` a call must give that many arguments (checked where the
// expression is made); -1 takes any number.
void register_function(std::string_view name, GlobalFunction fn, int args = -1);
void unregister_function(std::string_view name);
// Counts up whenever global functions are registered or unregistered (in
// any application) and when an application's table of them is made: a
// check of an expression's names holds while it stays the same.
std::uint64_t functions_version();

// SQL-style pattern test: % any run, _ one character (a double-byte
// character counts as one); byte-exact, no escape character.  Time about
// linear in the text (see like.cpp).
bool like_match(std::string_view s, std::string_view pattern);

// A pattern read once for matching many texts: match(s) answers
// like_match(s, pattern).
class LikePattern {
public:
    explicit LikePattern(std::string pattern);
    bool match(std::string_view s) const { return contains_ ? contains(s) : match_pieces(s); }
    const std::string& text() const { return p_; }

    // A stretch of the pattern without %: [b, e), its leading _ up to
    // `run`, then its first run of literal characters up to `run_end`.
    struct Piece {
        std::size_t b = 0, run = 0, run_end = 0, e = 0;
    };

private:
    bool match_pieces(std::string_view s) const;
    // '%run%' with a run of literal characters: whether s holds the run at
    // a character start.
    bool contains(std::string_view s) const;
    std::string p_;
    bool percent_ = false;   // any % at all
    bool contains_ = false;  // the pattern is '%run%'
    Piece first_, last_;    // before the first %, after the last
    std::vector<Piece> middle_;
};

class Expr {
public:
    struct Node;
    // nullptr and `error` set when the text is not an expression.
    static std::shared_ptr<const Expr> parse(std::string_view text, std::string& error);
    Value eval(ExprContext& ctx, long row) const;
    // Whether the value is true (a null is not): what a filter or Find asks.
    bool test(ExprContext& ctx, long row) const;
    // Checks every name and function against `ctx`; "" or the fault.
    std::string check(const ExprContext& ctx) const;
    // Checks every function the expression calls: the engine's own, or
    // registered by the application for the current application, each with
    // a number of arguments it takes.  "" or the fault, naming the function.
    // What an object's expressions must pass when the object is made.
    std::string check_functions() const;
    const std::string& text() const { return text_; }
    // Levels of nesting (1 for a literal or a name; kMaxExprDepth at most).
    int height() const;
    // The slot of a bare column name (the whole expression), else -1.
    int plain_slot(const ExprContext& ctx) const;
    // The slots of the plain columns the expression reads (each once).
    std::vector<int> slots(const ExprContext& ctx) const;
    // The parts of `column like 'pattern'` or `column not like 'pattern'`
    // on a plain column (slot -1 for any other expression): a filter bar's
    // test, which Filter runs without the evaluator on text items.
    // `column like 'pattern'` (or not like), or with `display`
    // LookUpDisplay(column) like 'pattern': the column's slot (-1 when the
    // expression is of another form) and the pattern.  With `upper` the
    // item stands inside upper() (upper(LookUpDisplay(column)) like ...,
    // the filter bar's search) and is matched upper-cased.
    struct ColumnLike {
        int slot = -1;
        const LikePattern* pattern = nullptr;
        bool negated = false;
        bool display = false;
        bool upper = false;
    };
    ColumnLike column_like(const ExprContext& ctx) const;
    // `f(column) op number` or `number op f(column)` where f counts a text
    // (len, asc) and the number is a literal a real holds exactly: the
    // column's slot (-1 when the expression is of another form), the count
    // and the comparison, turned so that the count stands on the left.  On a
    // text item, test(count(text)) is the expression's answer; any other
    // item needs the evaluator.
    struct ColumnCount {
        enum class Cmp { Eq, Ne, Lt, Le, Gt, Ge };
        int slot = -1;
        double (*count)(std::string_view) = nullptr;
        Cmp cmp = Cmp::Eq;
        double value = 0;
        bool test(double x) const {
            switch (cmp) {
                case Cmp::Eq: return x == value;
                case Cmp::Ne: return x != value;
                case Cmp::Lt: return x < value;
                case Cmp::Le: return x <= value;
                case Cmp::Gt: return x > value;
                default: return x >= value;
            }
        }
    };
    ColumnCount column_count(const ExprContext& ctx) const;
    ~Expr();
    Expr();

private:
    std::string text_;
    std::unique_ptr<Node> root_;
};

}  // namespace dw
