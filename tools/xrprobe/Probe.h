#pragma once
// xrprobe's registry: every routine exposed to outside tools registers itself here
// under the name it has in the code. A probe takes the case's arguments and returns
// one value; the driver prints it (see main.cpp for the line format).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>

namespace probe {

// A list prints its items separated by TAB. Lines prints several lines for one case
// (for commands that print a table, such as a query's rows): each row's cells are
// escaped and separated by TAB, as a list is.
struct Lines {
    QList<QStringList> rows;
    void add(const QStringList& cells) { rows << cells; }
    void add(const QString& line) { rows << QStringList{line}; }
};

using Value = std::variant<QString, QStringList, bool, double, qint64, QByteArray, Lines>;

class Args {
public:
    explicit Args(QStringList items) : items_(std::move(items)) {}

    int count() const { return static_cast<int>(items_.size()); }
    bool has(int i) const { return i >= 0 && i < count(); }
    QString text(int i) const;
    QString textOr(int i, const QString& fallback) const { return has(i) ? items_[i] : fallback; }
    double number(int i) const;     // C locale
    qint64 integer(int i) const;    // C locale, decimal
    bool boolean(int i) const;      // True/False, 1/0
    QByteArray bytes(int i) const;  // hex digits
    const QStringList& all() const { return items_; }

private:
    QStringList items_;
};

using Fn = std::function<Value(const Args&)>;

struct Registrar {
    Registrar(const char* name, Fn fn);
};

// The probe called name, or nullptr.
const Fn* find(const QString& name);
QStringList names();

// Backslash, TAB, CR and newline written as \\, \t, \r and \n.
QString escape(const QString& text);
QString unescape(const QString& text);
// %.17g in the C locale.
QString formatNumber(double value);

} // namespace probe

#define XRPROBE_CONCAT2(a, b) a##b
#define XRPROBE_CONCAT(a, b) XRPROBE_CONCAT2(a, b)
// Defines a probe: XRPROBE(FormatFloat) { return rtl::FormatFloat(args.text(0), args.number(1)); }
#define XRPROBE(name)                                                                       \
    static probe::Value XRPROBE_CONCAT(probe_, name)(const probe::Args& args);              \
    static const probe::Registrar XRPROBE_CONCAT(registrar_, name)(#name,                   \
                                                                   XRPROBE_CONCAT(probe_, name)); \
    static probe::Value XRPROBE_CONCAT(probe_, name)([[maybe_unused]] const probe::Args& args)
