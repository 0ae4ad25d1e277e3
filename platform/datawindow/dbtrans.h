// The engine's database access over the platform's transaction object, and
// the DataWindow syntax generated for SyntaxFromSQL.
#pragma once

#include <string>
#include <vector>

#include "platform/datawindow/transaction.h"
#include "platform/db/transaction.h"

namespace dw {

// Runs the engine's statements on a db::Transaction (prepared, bound,
// cached by the transaction).  The transaction must outlive the adapter.
class DbTransaction : public Transaction {
public:
    explicit DbTransaction(db::Transaction& t);
    bool connected() const override;
    SqlResult query(std::string_view sql, const std::vector<Value>& params, const RowSink& sink = {}) override;
    SqlResult execute(std::string_view sql, const std::vector<Value>& params) override;
    SqlResult prepare(std::string_view sql) override;
    Value last_identity() override;
    bool tells_identity() const override { return t_.identity_read() != db::IdentityRead::None; }
    SqlResult insert(std::string_view sql, const std::vector<Value>& params, std::string_view identity_column,
                     Value& identity) override;
    bool keeps_digits(std::string_view table, std::string_view column, const Value& v) override;
    std::string real_as_read(std::string_view operand) const override {
        return t_.real_as_read(std::string(operand));
    }
    std::string literal(std::string_view value) override;
    std::string date_literal(std::string_view day, bool with_time) override;
    Outcome await_end(const std::shared_ptr<EndHook>& hook) override;
    std::string ended() const override { return t_.ended_text().str(); }
    std::vector<db::detail::CommentReading> comment_readings() const override { return t_.comment_readings(); }
    const void* identity() const override { return &t_; }
    db::Transaction& native() { return t_; }

private:
    SqlResult failure() const;
    db::Transaction& t_;
};

// Grid (or other style) syntax for the columns of a SELECT: one column per
// result column named and typed from the metadata, a header text
// "<name>_t" showing the column name, the SELECT as the retrieve text.
// `presentation` is "style(type=grid)" and the like; `err` gets a reason on
// failure.
std::string syntax_from_columns(const std::vector<db::ColumnInfo>& columns, const std::string& sql,
                                const std::string& presentation, std::string& err);
// Installs syntax_from_columns as the current application's SyntaxFromSQL
// generator unless it has one (binding a transaction does this).
void install_syntax_generator();

}  // namespace dw
