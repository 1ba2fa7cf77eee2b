#pragma once
// The platform's string list: items with optional objects, Names/Values with a
// separator, comma and delimited text, sorting with duplicates rules, and files
// with byte-order marks.

#include <QString>
#include <QStringList>
#include <QVector>

namespace rtl {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    virtual ~TStringList() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    QString Get(int index) const;             // EStringListError "List index out of bounds (%d)"
    void Put(int index, const QString& s);
    QString operator[](int index) const { return Get(index); }
    void* GetObject(int index) const;
    void PutObject(int index, void* object);

    int Add(const QString& s);
    int AddObject(const QString& s, void* object);
    void AddStrings(const TStringList& other);
    void Insert(int index, const QString& s);  // EStringListError on a sorted list
    void InsertObject(int index, const QString& s, void* object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    // Compared by the case rule of CaseSensitive; a binary search when sorted.
    int IndexOf(const QString& s) const;
    int IndexOfName(const QString& name) const;
    int IndexOfObject(void* object) const;
    bool Find(const QString& s, int& index) const;  // sorted lists: position to insert at
    void Sort();                               // locale collation (AnsiCompareStr/Text)
    void Assign(const TStringList& other);
    bool Equals(const TStringList& other) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);

    QChar NameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(QChar c) { nameValueSeparator_ = c; }
    QString Names(int index) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value);  // empty value deletes the item
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString& value);

    QChar Delimiter() const { return delimiter_; }
    void SetDelimiter(QChar c) { delimiter_ = c; }
    QChar QuoteChar() const { return quoteChar_; }
    void SetQuoteChar(QChar c) { quoteChar_ = c; }
    bool StrictDelimiter() const { return strictDelimiter_; }
    void SetStrictDelimiter(bool value) { strictDelimiter_ = value; }
    QString LineBreak() const { return lineBreak_; }
    void SetLineBreak(const QString& s) { lineBreak_ = s; }

    QString CommaText() const;
    void SetCommaText(const QString& text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QString Text() const;                      // items each followed by LineBreak (CR LF)
    void SetText(const QString& text);         // splits at CR LF, LF or CR

    // Files: a byte-order mark decides the encoding; without one, valid UTF-8 is UTF-8,
    // else the ANSI code page. SaveToFile writes the ANSI code page when it holds the
    // text, else UTF-8 (with a mark when utf8WithBom). EFOpenError / EFCreateError.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName, bool utf8WithBom = true) const;

    QStringList ToQStringList() const;
    static TStringList FromQStringList(const QStringList& list);

protected:
    virtual void Changed() {}

private:
    struct Item {
        QString text;
        void* object = nullptr;
    };
    int compareStrings(const QString& a, const QString& b) const;
    void checkIndex(int index) const;
    int insertSorted(const QString& s, void* object);
    void setNameValue(int index, const QString& name, const QString& value);
    QString delimitedText(QChar delimiter, QChar quoteChar) const;
    void setDelimitedText(const QString& text, QChar delimiter, QChar quoteChar);

    QVector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    QChar nameValueSeparator_ = u'=';
    QChar delimiter_ = u',';
    QChar quoteChar_ = u'"';
    bool strictDelimiter_ = false;
    QString lineBreak_ = QStringLiteral("\r\n");
};

} // namespace rtl
