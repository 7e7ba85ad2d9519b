#pragma once
#include <QString>
#include <stdexcept>

namespace korvo {

// The platform's "abort without message": a run or handler stopping on something the user
// has already been told of, or chose. Never shown by the error window.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Any failure with a text for the user or the error window.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A failure reported by the database server: its message and SQLSTATE; the technical text is the
// server's whole report (the message when none is given).
class DbError : public Error {
public:
    DbError(const QString& message, const QString& sqlstate, const QString& sql = {}, const QString& tecnica = {})
        : Error(message), sqlstate_(sqlstate), sql_(sql), tecnica_(tecnica.isEmpty() ? message : tecnica) {}
    const QString& sqlstate() const { return sqlstate_; }
    const QString& sql() const { return sql_; }
    const QString& tecnica() const { return tecnica_; }

private:
    QString sqlstate_;
    QString sql_;
    QString tecnica_;
};

} // namespace korvo
