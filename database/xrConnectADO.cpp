/*
 * Opens an ADO connection from a set of connection attributes, or finds an open one, and writes
 * what it learned back to the attributes, the caller's state and the connection list. Each call
 * builds one AdoConnect, whose connect() runs the steps in a fixed order: read the attributes,
 * look in the list, create the connection, build a string without login, try to open it, retry
 * with the host's help, record the result. The steps pass data through shared fields, chiefly
 * base_, tried_, candidates_, drv_ and nameKind_, so each one relies on those before it. An
 * attempt that ends early throws Failed, which connect() turns into false after freeing a
 * connection made by this call. A folder of XML may end as a description only, with no connection
 * object at all.
 */
#include "database/xrConnectADO.h"

#include "database/xrADOUtils.h"
#include "database/xrODBCUtils.h"
#include "platform/data/SQLConnection.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStringList.h"

#include <QFileInfo>

namespace {

// The comparison is exact and case-sensitive, so callers pass text that is already lower case,
// such as ext_ from LowerFileExtension. An empty text matches none of the lists used here.
bool isOneOf(const QString& text, std::initializer_list<const char*> values)
{
    for (const char* value : values)
        if (text == QLatin1String(value))
            return true;
    return false;
}

bool isDrvOneOf(TDBDrv drv, std::initializer_list<TDBDrv> values)
{
    return std::find(values.begin(), values.end(), drv) != values.end();
}

// The test for an empty path comes first, so an unset database name counts as neither a file nor a
// folder.
bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// These driver names go between the braces of "Driver={...}", so they must match the installed
// names character for character, including the blank in "(*.db )". chooseDriver compares the
// host's choice with the same spellings.
const QString DBaseDriver = QStringLiteral("Microsoft Access dBASE Driver (*.dbf, *.ndx, *.mdx)");
const QString ParadoxDriver = QStringLiteral("Microsoft Paradox Driver (*.db )");
const QString TextDriver = QStringLiteral("Microsoft Access Text Driver (*.txt, *.csv)");

// The key of the password at position 2 or later, in the case the drivers write it.
bool holdsPasswordKey(const QString& text)
{
    return text.indexOf(QStringLiteral(";PASSWORD=")) >= 1 || text.indexOf(QStringLiteral(";PWD=")) >= 1;
}

// Some drivers read "PWD", others "PASSWORD": the other spelling of the one used.
QString swapPasswordKey(QString text)
{
    // Only one spelling is exchanged: "DSN=S;PWD=x" becomes "DSN=S;PASSWORD=x" and back again. The
    // leading semicolon in the search keeps a longer key that merely ends in "PASSWORD" unchanged.
    if (text.contains(QStringLiteral(";PASSWORD=")))
        text.replace(QStringLiteral(";PASSWORD="), QStringLiteral(";PWD="));
    else
        text.replace(QStringLiteral(";PWD="), QStringLiteral(";PASSWORD="));
    return text;
}

// With driver ID 26 and the folder /data the Paradox driver gives "Driver={Microsoft Paradox
// Driver (*.db )};DriverID=26;DefaultDir=/data;". An empty ID leaves the DriverID item out, as for
// the text driver.
QString odbcDesktopString(const QString& driver, const QString& driverID, const QString& folder)
{
    QString text = QStringLiteral("Driver={") + driver + QStringLiteral("};");
    if (!driverID.isEmpty())
        text += QStringLiteral("DriverID=") + driverID + u';';
    return text + QStringLiteral("DefaultDir=") + folder + u';';
}

QString jetString(const QString& format, const QString& folder)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.") + GetJetVersion() + u';' + format +
           QStringLiteral(";DATABASE=") + folder + u';';
}

// The library's own exceptions carry their message as a QString and are asked for it directly;
// others give bytes, which are read as UTF-8.
QString exceptionText(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const rtl::Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

// The connection variables and messages of one call.
class AdoConnect {
public:
    // The login, name, index and message fields are references into state, so values found on the
    // way reach the caller even when the attempt fails. The three events are references into
    // options, which must therefore outlive this object.
    AdoConnect(const TConnectDatabaseOptions& options, TConnectionAttrs& attrs, TCustomConnection*& dbObj,
               TConnectDatabaseState& state)
        : obj_(options.Obj), dbObj_(dbObj), onLogin_(options.OnGetConnectionParamsEvent),
          onDriver_(options.OnGetADODriverEvent), onString_(options.OnGetADOConnectionStringEvent),
          owner_(options.ConnectionOwner), list_(options.DBList), attrs_(attrs),
          moveToTop_(options.MoveDBToTopInList), needCreate_(options.NeedCreate), needRelog_(options.NeedRelog),
          user_(state.DBUserName), password_(state.DBPassword), dbName_(state.DBName),
          index_(state.DBInfoListIndex), errorMsg_(state.ErrorMsg)
    {
    }

    bool run()
    {
        // Failed is handled inside connect(), so this guard serves other exceptions that pass
        // through it, for example one thrown by a host event. Freeing twice does no harm, because
        // freeCreated clears created_.
        rtl::TScopeGuard freeOnFailure([this] { freeCreated(); });
        const bool connected = connect();
        freeOnFailure.Dismiss();
        return connected;
    }

private:
    // Thrown out of the steps for an attempt that ends here; ErrorMsg is already set.
    struct Failed {};

    [[noreturn]] void fail(const QString& message)
    {
        errorMsg_ = message;
        throw Failed();
    }
    // Ends the attempt without writing ErrorMsg, so a cancelled dialog or an interrupted wait
    // leaves the caller's message as it was.
    [[noreturn]] void cancel() { throw Failed(); }

    // Touches only a connection made by this call; one that came from the caller or the list has
    // created_ false and is left alone. dbObj_ is the caller's own pointer, so it is cleared too
    // and does not dangle after the delete.
    void freeCreated()
    {
        if (created_ && conn_) {
            conn_->Close();
            delete conn_;
        }
        if (created_) {
            conn_ = nullptr;
            dbObj_ = nullptr;
        }
        created_ = false;
    }

    // Gives nullptr for a null component as well as for a connection of another class, so callers
    // need one test for both.
    TADOConnection* adoOf(rtl::TComponent* component) const { return dynamic_cast<TADOConnection*>(component); }

    bool loginKnown() const { return !user_.isEmpty() || !password_.isEmpty(); }
    QString withLogin(const QString& text) const
    {
        return loginKnown() ? SetConStrUserPassword(text, user_, password_, true, true) : text;
    }

    // Gives the string to the connection and opens it; the failure's message in Error,
    // and whether another login may mend it.
    bool tryOpen(const QString& text, QString& error)
    {
        // The connection is closed before its string changes, since an earlier attempt or the list
        // may have left it open.
        conn_->Close();
        conn_->ConnectionString = text;
        try {
            conn_->Open();
            return true;
        } catch (const rtl::EInterrupted&) {
            // A signal ended the wait: no other string and no login is tried.
            cancel();
        } catch (const std::exception& e) {
            // loginMayHelp_ becomes false for EConnectFailed, and login() then gives up with the
            // error instead of asking the host for another name and password.
            error = exceptionText(e);
            loginMayHelp_ = dynamic_cast<const rtl::EConnectFailed*>(&e) == nullptr;
            return false;
        }
    }

    // Tries each candidate (with the login put in when asked) until one opens; the tried
    // string goes back when none does. Error receives the last failure's message.
    bool tryCandidates(bool putLogin, QString& error)
    {
        // The loop stops at the first string that opens, so the order of candidates_ is the order
        // of preference. With an empty list the result is false and error keeps its old text.
        for (int i = 0; i < candidates_.Count(); ++i) {
            const QString text = putLogin ? withLogin(candidates_[i]) : candidates_[i];
            if (tryOpen(text, error)) {
                tried_ = text;
                return true;
            }
        }
        conn_->ConnectionString = tried_;
        return false;
    }

    bool connect()
    {
        try {
            prepare();
            reuseFromList();
            // An open connection, from the caller or the list, ends the call here with nothing
            // created or recorded. When needCreate_ is false and nothing is open, the result is
            // false with no message.
            if ((dbObj_ && dbObj_->Connected()) || !needCreate_) {
                const bool open = dbObj_ && dbObj_->Connected();
                if (open)
                    finish(adoOf(dbObj_) ? adoOf(dbObj_)->ConnectionString : QString());
                return open;
            }
            takeOverListed();
            createConnection();
            buildBaseString();
            // A description of XML data has no connection, so conn_ may be nullptr and both
            // opening steps must be skipped.
            if (!xml_) {
                firstOpen();
                if (!conn_->Connected())
                    retry();
            }
            record();
            finish(tried_);
            return true;
        } catch (const Failed&) {
            freeCreated();
            return false;
        }
    }

    // Step 1 and 2: what the Database names.
    void prepare()
    {
        name_ = attrs_.Name();
        database_ = attrs_.GetParamValue(cprDatabase);
        drv_ = attrs_.DBDriver();
        nameKind_ = attrs_.DBKind();
        format_ = attrs_.GetParamValue(cprSpecificFormat);
        ext_ = LowerFileExtension(database_);
        // A login in the caller's state wins over the one in the attributes; the attributes only
        // fill what is empty. Later steps follow the same rule for the list item and the
        // connection string.
        if (user_.isEmpty())
            user_ = attrs_.User_Name();
        if (password_.isEmpty())
            password_ = attrs_.Password();
        // The other text extensions are folded into ".txt", so the later tests on format_ need to
        // know just one of them.
        if (isOneOf(format_, {".csv", ".tab", ".asc"}))
            format_ = QStringLiteral(".txt");
        if (nameKind_ == dntConString)
            dbName_ = database_;
        if (ext_.isEmpty() && nameKind_ == dntFile && !isFile(database_) && isFolder(database_))
            nameKind_ = dntFolder;

        if (nameKind_ == dntUnknown || (nameKind_ == dntFile && isFile(database_))) {
            // Here one file is one table and the drivers take a folder, so the database becomes
            // the folder that holds the file: "/data/a.dbf" turns into "/data" with dntFolder and
            // ddDBASE. ext_ keeps the extension of the file itself.
            if (isOneOf(ext_, {".txt", ".csv", ".asc", ".tab", ".wj2", ".wk1", ".dbf", ".db"})) {
                database_ = QFileInfo(database_).path();
                nameKind_ = dntFolder;
                drv_ = ext_ == u".dbf" ? ddDBASE : ext_ == u".db" ? ddPDOX : ddTXT;
            } else if (drv_ == ddBdeStd || drv_ == ddUnknown) {
                // A kind that is already set is kept; the extension decides only when the
                // attributes gave none.
                TDBDrv found = ddUnknown;
                if (isOneOf(ext_, {".htm", ".html"}))
                    found = ddHTML;
                else if (isOneOf(ext_, {".mdb", ".accdb"}))
                    found = ddACCESS;
                else if (isOneOf(ext_, {".ib", ".gdb"}))
                    found = ddIB;
                else if (isOneOf(ext_, {".xls", ".xlsx", ".xlsm", ".xlsb"}))
                    found = ddExcel;
                else if (ext_ == u".dbc")
                    found = ddVFoxPro;
                else if (ext_ == u".fdb")
                    found = ddFB;
                else if (ext_ == u".sdf")
                    found = ddMSSQLCE;
                if (found != ddUnknown) {
                    drv_ = found;
                    // A missing file gets here only with dntUnknown, since the dntFile case
                    // requires the file to exist. Its path is made absolute, so it no longer
                    // depends on the current folder.
                    if (!isFile(database_))
                        database_ = QFileInfo(database_).absoluteFilePath();
                }
            }
        }
    }

    // A listed item is taken by name only for the same engine and database: a name
    // alone could point a report at another database than its template names.
    bool sameTarget(const TDBConnectionInfo& item) const
    {
        return item.DBInterface() == attrs_.DBInterface() && item.DBName() == attrs_.DBName();
    }

    // Step 3.
    void reuseFromList()
    {
        if (!list_ || list_->Count() == 0)
            return;
        int index = -1;
        // An index given by the caller skips the search by name and leads to the search by
        // attributes below.
        if (index_ < 0 && !name_.isEmpty()) {
            index = list_->IndexOfName(name_);
            if (index >= 0 && !sameTarget(*list_->Items(index)))
                index = -1;
        }
        if (index >= 0) {
            TDBConnectionInfo* item = list_->Items(index);
            if (item->DBInterface() == dbtADO && item->ConnectionObjects()->Connection()) {
                format_ = GetConStrDriverName(item->ConnectionString());
                // The last position counts as the top. The item moves there, so both the index and
                // the pointer are fetched again: with 4 items, index 1 becomes 3.
                if (moveToTop_ && index != list_->Count() - 1) {
                    list_->MoveItem(index, list_->Count() - 1);
                    index = list_->Count() - 1;
                    item = list_->Items(index);
                }
                dbObj_ = dynamic_cast<TCustomConnection*>(item->ConnectionObjects()->Connection());
            }
            chosen_ = item;
            index_ = index;
            // The merge goes both ways: the item first takes in this call's attributes, then
            // attrs_ becomes a copy of the merged result, so both hold the same values afterwards.
            // The order matters, as assigning first would lose what the caller passed in.
            item->ConnectionAttrs()->MergeFrom(attrs_);
            attrs_.Assign(item->ConnectionAttrs());
            return;
        }
        // Attributes marked as modified are not matched against the list, so the call goes on as a
        // new connection unless the name matched above.
        if (attrs_.Modified)
            return;
        TDBConnectionInfo* found = nullptr;
        rtl::TComponent* ref = nullptr;
        list_->FindByAttrs(attrs_, false, false, found, index, ref);
        if (found) {
            chosen_ = found;
            index_ = index;
            if (auto* listed = dynamic_cast<TCustomConnection*>(found->ConnectionObjects()->Connection())) {
                dbObj_ = listed;
                if (listed->Connected()) {
                    format_ = GetConStrDriverName(found->ConnectionString());
                    // An open connection already has its login, so the item's user and password
                    // replace those of the call. For a closed one they are left for
                    // takeOverListed, which fills only empty values.
                    user_ = found->User_Name();
                    password_ = found->Password();
                }
            }
            // The temporary mark is dropped before the merge, so that it does not pass into the
            // listed item.
            attrs_.DeleteParam(cprTemporary);
            found->ConnectionAttrs()->MergeFrom(attrs_);
            attrs_.Assign(found->ConnectionAttrs());
        } else if (name_.isEmpty()) {
            // A connection found nowhere and without a name gets a unique one, because record()
            // uses name_ when it adds the item to the list.
            name_ = list_->GetUniqueDescr(ddUnknown, QString());
            attrs_.SetParamValue(cprName, name_);
        }
    }

    // Step 5.
    void takeOverListed()
    {
        if (!chosen_ || chosen_->DBInterface() != dbtADO ||
            chosen_->DBDriverString().contains(QStringLiteral("excel"), Qt::CaseInsensitive))
            return;
        // The listed string is reused unless the database is itself an ODBC data source, or is
        // HTML whose path does not occur in that string. In those cases buildBaseString makes a
        // new one from database_.
        if (!ODBCDataSourceExists(database_) &&
            !(drv_ == ddHTML && !chosen_->ConnectionString().contains(database_, Qt::CaseInsensitive))) {
            base_ = chosen_->ConnectionString();
            listedBase_ = true;
            if (base_.isEmpty() && chosen_->DBDriver() == ddXML)
                xml_ = true;
            const QString lotusEngine = QStringLiteral("Jet OLEDB:Engine Type=66;");
            if (base_.contains(QStringLiteral("lotus"), Qt::CaseInsensitive) && base_.contains(lotusEngine))
                base_.remove(base_.indexOf(lotusEngine), lotusEngine.size());
        }
        nameKind_ = chosen_->DBKind();
        drv_ = chosen_->DBDriver();
        if (user_.isEmpty())
            user_ = chosen_->User_Name();
        if (password_.isEmpty()) {
            // A password that was not saved with the item may still be in TempPassword from an
            // earlier call. The flag keeps firstOpen from turning such a password into one to be
            // saved.
            password_ = chosen_->Password();
            if (password_.isEmpty() && !chosen_->TempPassword.isEmpty()) {
                password_ = chosen_->TempPassword;
                passwordFromTemp_ = true;
            }
        }
    }

    // Step 6.
    void createConnection()
    {
        // A connection that is already there is reused and created_ stays false, so a later
        // failure does not delete it.
        if (dbObj_) {
            conn_ = adoOf(dbObj_);
            if (!conn_)
                fail(QStringLiteral("The connection given is not an ADO connection."));
            return;
        }
        if (drv_ == ddXML && chosen_ && chosen_->ConnectionString().isEmpty())
            return;
        conn_ = new TADOConnection(owner_);
        created_ = true;
        // The caller's pointer is set at once, before the connection is open; freeCreated takes it
        // back when the attempt fails.
        dbObj_ = conn_;
    }

    // Step 7.
    void buildBaseString()
    {
        // The sources are tried in order of rank: an explicit connection string, the string of the
        // listed item, an ODBC data source name, a database file, and last a folder. The first
        // that applies sets base_, which does not yet hold the user and password of this call.
        if (!dbName_.isEmpty() || nameKind_ == dntConString) {
            base_ = ExpandUdlConnectionString(dbName_.isEmpty() ? database_ : dbName_);
            driverName_ = GetConStrDriverName(base_);
            if (user_.isEmpty())
                user_ = GetConStrUserName(base_);
            if (password_.isEmpty())
                password_ = GetConStrPassword(base_);
            if (nameKind_ == dntUnknown && base_.toUpper().contains(QStringLiteral("DSN=")))
                nameKind_ = dntAlias;
        } else if (listedBase_ || xml_) {
            driverName_ = xml_ && drv_ == ddXML ? QStringLiteral("XML") : GetConStrDriverName(base_);
        } else if (nameKind_ == dntAlias || (nameKind_ == dntUnknown && ODBCDataSourceExists(database_))) {
            nameKind_ = dntAlias;
            base_ = database_;
            // These are three ways to write the same data source, tried later if the bare name in
            // base_ does not open. For "Sales" the first is "DSN=Sales;" and the last
            // "Provider=MSDASQL.1;Data Source=Sales;".
            candidates_.Add(QStringLiteral("DSN=") + database_ + u';');
            candidates_.Add(QStringLiteral("Extended Properties=\"DSN=") + database_ + QStringLiteral(";\""));
            candidates_.Add(QStringLiteral("Provider=MSDASQL.1;Data Source=") + database_ + u';');
        } else if (nameKind_ == dntFile || (nameKind_ == dntUnknown && !isFolder(database_) && isFile(database_))) {
            nameKind_ = dntFile;
            if (!isOneOf(ext_, {".xls", ".xlsx", ".xlsb", ".xlsm", ".mdb", ".accdb", ".udl", ".dbc", ".sdf", ".gdb",
                                ".ib", ".fdb", ".htm", ".html"}))
                fail(QString::fromLatin1(FormatNotFoundMessage));
            const bool isam = ext_ == u".mdb" || ext_ == u".xls";
            // For .mdb and .xls the driver name goes in as a request for the ISAM form. If that
            // yields no string, the name and the collected candidates are cleared and the builder
            // runs again without the request.
            if (isam)
                driverName_ = QStringLiteral("ISAM");
            base_ = ConnectionStringFromFile(database_, &candidates_, driverName_, user_, password_);
            if (isam && base_.isEmpty()) {
                driverName_.clear();
                candidates_.Clear();
                base_ = ConnectionStringFromFile(database_, &candidates_, driverName_, user_, password_);
            }
        } else if (!(nameKind_ == dntFolder || (nameKind_ == dntUnknown && isFolder(database_)))) {
            // Text that is neither a file nor a folder is a connection string when it has a "="
            // after its first character and a ";" somewhere. "Driver={X};DBQ=a;" is therefore
            // dntConString, while "Sales" is taken as a data source name.
            nameKind_ = database_.indexOf(u'=') >= 1 && database_.contains(u';') ? dntConString : dntAlias;
            base_ = database_;
        } else {
            buildFolderString();
        }
    }

    bool isDesktopFormat() const { return isOneOf(format_, {".dbf", ".db", ".txt"}); }
    bool isDesktopKind() const { return isDrvOneOf(drv_, {ddDBASE, ddPDOX, ddASCII, ddTXT, ddCSV}); }

    // Step 8.
    void buildFolderString()
    {
        // Chooses between an ISAM format, an ODBC driver for XML, the three desktop drivers and a
        // choice by the host. Several paths set format_ to a new value, and the tests further down
        // rely on that value.
        nameKind_ = dntFolder;
        int formatPosition = -1;
        if (!format_.isEmpty() && !isDesktopFormat() && !isDesktopKind()) {
            if (isOneOf(format_.toLower(), {".wk1", ".wk3", ".wk4", ".wj2", ".wj3"}))
                format_ = QStringLiteral("Lotus ") + format_.mid(1);
            const QString isam = GetISAMFormatName(true, format_);
            bool found = false;
            if (!isam.isEmpty()) {
                driverName_ = format_ = isam;
                base_ = jetString(isam, database_);
                found = true;
            } else if (format_ == u".xml") {
                const QString driver = FindODBCDriverByKeywords({QStringLiteral("XML")});
                if (driver.isEmpty()) {
                    takeAsXMLDescription();
                    return;
                }
                driverName_ = format_ = driver;
                base_ = QStringLiteral("Driver={") + driver + QStringLiteral("};DefaultDir=") + database_ + u';';
                found = true;
            }
            if (!found && (drv_ != ddXML || conn_)) {
                // Format names are reduced to the extension that stands for them: "dBASE IV"
                // becomes ".dbf" and goes on to the desktop drivers below. Any other name is
                // looked up in a list, and its position there is what the host later receives.
                if (format_.compare(u"text", Qt::CaseInsensitive) == 0) {
                    format_ = QStringLiteral(".txt");
                } else if (format_.startsWith(QStringLiteral("dbase"), Qt::CaseInsensitive)) {
                    format_ = QStringLiteral(".dbf");
                } else if (format_.startsWith(QStringLiteral("paradox"), Qt::CaseInsensitive)) {
                    format_ = QStringLiteral(".db");
                } else {
                    rtl::TStringList formats;
                    formats.Add(DBaseDriver);
                    formats.Add(ParadoxDriver);
                    formats.Add(TextDriver);
                    GetISAMFormats(true, true, formats);
                    formatPosition = formats.IndexOf(format_);
                }
                if (formatPosition == -1 && !isDesktopFormat())
                    fail(QString::fromLatin1(FormatNotFoundMessage));
            }
        }
        if (isDesktopFormat() || isDesktopKind()) {
            QString driverID;
            // The dBASE test comes first and either the format or the kind is enough, so ddDBASE
            // with the format ".txt" still takes the dBASE driver.
            if (format_ == u".dbf" || drv_ == ddDBASE) {
                driverName_ = DBaseDriver;
                driverID = QStringLiteral("277");
            } else if (format_ == u".db" || drv_ == ddPDOX) {
                driverName_ = ParadoxDriver;
                driverID = QStringLiteral("26");
            } else {
                driverName_ = TextDriver;
            }
            base_ = odbcDesktopString(driverName_, driverID, database_);
            // A text folder found by its file's extension has no format text yet.
            if (driverName_ == TextDriver)
                base_ += QStringLiteral("Extensions=asc,csv,tab,txt;");
            return;
        }
        // A format without a list position either has its base string already or has nothing for
        // the host to choose. The host is asked when the format is empty (position -1) or was
        // found in the list.
        if (!format_.isEmpty() && formatPosition == -1)
            return;
        chooseDriver(formatPosition);
    }

    // Step 8.5: the host chooses a driver.
    void chooseDriver(int formatPosition)
    {
        if (!onDriver_)
            fail(QString::fromLatin1(FormatNotFoundMessage));
        QString selected;
        bool isJet = false;
        bool cancelled = false;
        onDriver_(obj_, formatPosition, selected, isJet, cancelled);
        if (cancelled)
            cancel();
        QString driverID;
        // The choice starts with a prefix of seven characters, which both branches cut off.
        // Without "ODBC:" the rest serves as both driver name and format.
        if (!selected.contains(QStringLiteral("ODBC:"))) {
            driverName_ = format_ = selected.mid(7);
        } else {
            const QString driver = selected.mid(7);
            auto is = [&driver](const char* known) { return driver.compare(QLatin1String(known), Qt::CaseInsensitive) == 0; };
            driverName_ = driver;
            // The known desktop drivers only set format_ and the ID here; their string is built
            // after the branches by odbcDesktopString. Other ODBC drivers get their string at
            // once.
            if (is("Microsoft dBase Driver (*.dbf)") || is("Microsoft Access dBASE Driver (*.dbf, *.ndx, *.mdx)")) {
                driverID = QStringLiteral("277");
                format_ = QStringLiteral(".dbf");
            } else if (is("Microsoft Paradox Driver (*.db )")) {
                driverID = QStringLiteral("26");
                format_ = QStringLiteral(".db");
            } else if (is("Microsoft Text Driver (*.txt; *.csv)") || is("Microsoft Access Text Driver (*.txt, *.csv)")) {
                format_ = QStringLiteral(".txt");
            } else {
                format_ = driver;
                base_ = QStringLiteral("Driver={") + driver + QStringLiteral("};DefaultDir=") + database_ + u';';
            }
        }
        if (isDesktopFormat())
            base_ = odbcDesktopString(driverName_, driverID, database_);
        else if (isJet)
            base_ = jetString(format_, database_);
        if (!list_)
            return;
        // The same folder may already be listed with the chosen driver, which was not known when
        // the list was first searched. The item is matched by its name, which must equal the
        // folder with case ignored.
        for (int i = 0; i < list_->Count(); ++i) {
            TDBConnectionInfo* item = list_->Items(i);
            if (item->DBInterface() != dbtADO || item->Name().compare(database_, Qt::CaseInsensitive) != 0 ||
                item->DBDriverString() != driverName_)
                continue;
            chosen_ = item;
            index_ = i;
            // The listed connection serves; one made by this call is no longer needed.
            if (auto* listed = adoOf(item->ConnectionObjects()->Connection())) {
                // The connection made by this call must be freed before conn_ changes. Afterwards
                // created_ would still be true and freeCreated would delete the listed connection
                // instead.
                if (listed != conn_)
                    freeCreated();
                conn_ = listed;
                dbObj_ = listed;
                if (listed->Connected())
                    format_ = GetConStrDriverName(item->ConnectionString());
            }
            break;
        }
    }

    // Step 8.6.
    void takeAsXMLDescription()
    {
        freeCreated();
        // freeCreated leaves a connection of the caller or the list alone, so the pointers are
        // cleared here by hand. That connection is neither closed nor deleted.
        conn_ = nullptr;
        dbObj_ = nullptr;
        xml_ = true;
        drv_ = ddXML;
        driverName_ = QStringLiteral("XML");
        if (!list_)
            return;
        for (int i = 0; i < list_->Count(); ++i) {
            TDBConnectionInfo* item = list_->Items(i);
            if (item->DBInterface() == dbtADO && item->Name().compare(database_, Qt::CaseInsensitive) == 0 &&
                item->DBDriverString() == u"XML" && item->DBDriver() == ddXML) {
                chosen_ = item;
                index_ = i;
                break;
            }
        }
    }

    // Step 9.
    void firstOpen()
    {
        // The login is put in only when base_ does not hold it yet. User names are compared
        // without case and passwords exactly: with "DSN=S;UID=Bob;", user "bob" and no password,
        // the string stays as it is.
        if (!base_.isEmpty() && ((!user_.isEmpty() && !base_.toLower().contains(u'=' + user_.toLower())) ||
                                 (!password_.isEmpty() && !base_.contains(u'=' + password_))))
            tried_ = SetConStrUserPassword(base_, user_, password_, true, true);
        else
            tried_ = base_;
        conn_->ConnectionString = tried_;
        conn_->LoginPrompt = false;
        // A relog must ask for the login before opening, so the connection stays closed and
        // connect() goes on to retry(). firstError_ is then still empty.
        if (needRelog_)
            return;
        if (tryOpen(tried_, firstError_))
            return;
        QString alternative = loginKnown() ? SetConStrUserPassword(base_, user_, password_, true, true) : tried_;
        // When putting the login in changes nothing, another form is needed: the candidates for a
        // data source name, or the other spelling of the password key for the rest.
        if (alternative == tried_) {
            QString ignored;
            if (nameKind_ == dntAlias && candidates_.Count() > 0)
                tryCandidates(true, ignored);
            else if (holdsPasswordKey(alternative))
                alternative = swapPasswordKey(alternative);
        }
        // A string that differs only by an added final ";" would fail in the same way, so it is
        // not tried: "DSN=S" against "DSN=S;" counts as equal.
        const bool onlyFinalSemicolon = alternative.size() == tried_.size() + 1 && alternative.endsWith(u';') &&
                                        !tried_.endsWith(u';') && alternative.startsWith(tried_);
        if (!conn_->Connected() && alternative != tried_ && !onlyFinalSemicolon) {
            if (tryOpen(alternative, firstError_)) {
                tried_ = alternative;
            } else if (holdsPasswordKey(alternative)) {
                const QString swapped = swapPasswordKey(alternative);
                if (tryOpen(swapped, firstError_))
                    tried_ = swapped;
            }
        }
        if (!conn_->Connected()) {
            // The failed alternatives have left their own string on the connection, so the first
            // one is put back for the steps that follow.
            conn_->Close();
            conn_->ConnectionString = tried_;
        }
        savePassword_ = conn_->Connected() && !password_.isEmpty() && !passwordFromTemp_;
    }

    // True for formats based on files, where retry() lets the host edit the string instead of
    // asking for a login. Kind, extension, format and driver name are all tested, because each
    // road into buildBaseString fills only some of them.
    bool isDesktopAttempt() const
    {
        return isDrvOneOf(drv_, {ddDBASE, ddPDOX, ddASCII, ddTXT, ddHTML, ddLotus, ddExcel, ddCSV, ddVFoxPro}) ||
               isOneOf(ext_, {".xls", ".xlsx", ".xlsb", ".xlsm", ".htm", ".html", ".dbc"}) ||
               isOneOf(format_, {".dbf", ".db", ".txt", ".wk1", ".wk3", ".wk4", ".wj2", ".wj3"}) ||
               isDrvOneOf(DBDrvFromText(driverName_), {ddDBASE, ddPDOX, ddTXT, ddLotus, ddExcel});
    }

    // Step 10.
    void retry()
    {
        // Kept before the host can change user_, so that record() can tell whether the relog ended
        // with another user.
        rememberedUser_ = user_;
        const bool accessFile = ext_ == u".mdb" || format_.compare(u".accdb", Qt::CaseInsensitive) == 0;
        // Excel and Access files may have several strings from ConnectionStringFromFile. They are
        // tried without asking the host, and without putting in the login.
        if ((drv_ == ddExcel || accessFile || isOneOf(ext_, {".xls", ".xlsx", ".xlsb", ".xlsm"})) &&
            candidates_.Count() >= 2) {
            QString ignored;
            if (tryCandidates(false, ignored))
                driverName_ = accessFile ? QStringLiteral("Microsoft Access") : QStringLiteral("Excel");
        }
        QString lastError;
        // The loop ends when the connection opens, when a step throws Failed because of an error
        // or a cancel, or when the folder becomes an XML description. The steps need not return a
        // result, since the condition looks at the connection itself.
        while (!conn_->Connected()) {
            if (isDesktopAttempt()) {
                if (lastError.isEmpty())
                    lastError = firstError_;
                if (!onString_)
                    fail(lastError);
                // The host sees and edits the string without its password; the known
                // password goes back in when the edited string comes without one.
                const QString knownPassword = GetConStrPassword(tried_).isEmpty() ? password_ : GetConStrPassword(tried_);
                QString edited = ConStrWithoutPasswords(tried_);
                bool cancelled = false;
                onString_(obj_, lastError, edited, cancelled);
                if (cancelled)
                    cancel();
                if (GetConStrPassword(edited).isEmpty() && !knownPassword.isEmpty())
                    edited = SetConStrUserPassword(edited, QString(), knownPassword, false, true);
                tried_ = edited;
                tryOpen(tried_, lastError);
            } else if (drv_ == ddXML && nameKind_ == dntFolder) {
                // conn_ is nullptr after this call, so the method must return instead of testing
                // the loop condition again. tried_ is emptied because nothing was opened.
                takeAsXMLDescription();
                tried_.clear();
                return;
            } else {
                login(lastError);
            }
        }
    }

    void login(QString& lastError)
    {
        // Ends with the last error when there is no host event, when another login cannot help, or
        // when the kind is one of those listed, for which no login is asked.
        if (!onLogin_ || !loginMayHelp_ || isDrvOneOf(drv_, {ddDBASE, ddPDOX, ddASCII, ddTXT, ddHTML, ddLotus, ddExcelXlsx, ddExcelXML,
                                          ddExcel, ddExcelOLE, ddSylk, ddWordOLE, ddXML, ddCSV, ddDBASESimple,
                                          ddFoxPro}))
            fail(lastError.isEmpty() ? firstError_ : lastError);
        if (lastError.isEmpty())
            lastError = firstError_;
        bool cancelled = false;
        // The connection as the base class the host reads it as.
        TCustomConnection* connection = conn_;
        const TConnectionParamsRequest request{.Sender = obj_,
                                               .DBObj = connection,
                                               .DBDescr = name_,
                                               .DBE = dbtADO,
                                               .Drv = drv_,
                                               .Dnt = nameKind_,
                                               .DBName = database_,
                                               .LastErrorMessage = lastError,
                                               .NeedRelog = needRelog_,
                                               .AllowSaveDBPassword = list_ != nullptr};
        // The host writes straight into user_ and password_, which belong to the caller's state,
        // so the new login is visible there even if opening fails.
        onLogin_(request, user_, password_, savePassword_, cancelled);
        if (cancelled) {
            // A connection of the caller or the list is only closed.
            if (conn_)
                conn_->Close();
            cancel();
        }
        // The string starts from base_ again, so swapped keys and other changes of an earlier
        // round do not pile up.
        tried_ = withLogin(base_);
        QString error;
        if (tryOpen(tried_, error))
            return;
        // lastError is empty here only if firstError_ was empty too, as after a relog that has not
        // opened anything yet. The other forms of the name are then tried, unless the error speaks
        // of the user name or the password.
        if (nameKind_ == dntAlias && lastError.isEmpty() && candidates_.Count() > 0 &&
            !error.contains(QStringLiteral("user name")) && !error.contains(QStringLiteral("password"))) {
            if (!tryCandidates(true, error))
                lastError = error;
        } else if (holdsPasswordKey(tried_)) {
            const QString swapped = swapPasswordKey(tried_);
            if (tryOpen(swapped, error))
                tried_ = swapped;
            else
                lastError = error;
        } else {
            lastError = error;
        }
    }

    // Step 11.
    void record()
    {
        // QODBC does not hand back the driver's completed string, so the string the
        // connection reports is always the one it opened with.
        const QString own = conn_ ? conn_->ConnectionString : QString();
        if (driverName_.isEmpty()) {
            driverName_ = GetConStrDriverName(own.isEmpty() ? tried_ : own);
            if (base_.toUpper().contains(QStringLiteral("DSN=")))
                nameKind_ = dntAlias;
        }
        const QString stored = ConStrWithoutPasswords(tried_);
        // If the host or the state gave another user than the one written in the string, the
        // database text is updated to that user, with an empty password. Names that differ only in
        // case count as equal.
        if (nameKind_ == dntConString) {
            const QString databaseUser = GetConStrUserName(database_);
            if (!databaseUser.isEmpty() && !user_.isEmpty() && databaseUser.toUpper() != user_.toUpper())
                database_ = SetConStrUserPassword(database_, user_, QString(), true, true);
        }
        // An unknown kind is narrowed down in turn: the driver of the ODBC data source or the open
        // connection, then the driver name, then the driver in a string built anew for the file.
        // Each step runs only while the kind is still unknown.
        if (drv_ == ddBdeStd || drv_ == ddUnknown) {
            if (nameKind_ == dntAlias) {
                // The database may be a whole string instead of a source name, in which case the
                // name is read from its "DSN=" item.
                QString source = database_;
                if (!ODBCDataSourceExists(database_))
                    source = stored.contains(QStringLiteral("DSN=")) ? GetConStrValue(stored, QStringLiteral("DSN="))
                                                                       : QString();
                drv_ = DBDrvFromText(GetODBCDataSourceDriver(source));
            } else {
                drv_ = GetADOConnectionDBDrv(conn_, stored);
            }
            if (drv_ == ddBdeStd || drv_ == ddUnknown) {
                if (!driverName_.isEmpty()) {
                    drv_ = GetADOConnectionDBDrv(conn_, driverName_);
                } else if (nameKind_ == dntFile) {
                    QString driver, user, password;
                    drv_ = GetADOConnectionDBDrv(
                        conn_, GetConStrDriver(ConnectionStringFromFile(database_, nullptr, driver, user, password)));
                }
            }
        }
        attrs_.SetParamValue(cprDatabase, database_);
        attrs_.SetParamValue(cprDbType, DBDrvToStr(drv_));
        attrs_.SetParamValue(cprDbKind, DbKindToStr(nameKind_));
        // The attributes receive the string without passwords; the password goes only to the list
        // item below.
        attrs_.SetParamValue(cprConnectionString, stored);
        if (!user_.isEmpty())
            attrs_.SetParamValue(cprUserName, user_);
        if (!list_)
            return;

        TConnectionAttrs copy;
        copy.Assign(&attrs_);
        const bool choseADO = chosen_ && chosen_->DBInterface() == dbtADO;
        if (!moveToTop_) {
            // An ADO item that was chosen stays where it is and is updated in place. Otherwise a
            // new one goes in front, and index_ points at it.
            if (!choseADO) {
                list_->Insert(0, name_, QString(), QString(), stored, drv_, nameKind_, dbtADO);
                index_ = 0;
            }
        } else {
            if (!choseADO)
                list_->Add(name_, QString(), QString(), stored, drv_, nameKind_, dbtADO);
            else if (!needRelog_ || user_ == rememberedUser_)
                list_->MoveItem(index_, list_->Count() - 1);
            else
                list_->Add(name_, user_, savePassword_ ? password_ : QString(), stored, drv_, nameKind_, dbtADO);
            index_ = list_->Count() - 1;
        }
        TDBConnectionInfo* item = list_->Items(index_);
        item->ConnectionObjects()->SetConnection(conn_);
        item->ConnectionObjects()->DBServerVersion = conn_ ? ADOServerMajorVersion(*conn_) : 0;
        item->ConnectionAttrs()->Assign(&copy);
        // TempPassword always gets the password in use, so a later call can connect without
        // asking. The item's own password is filled only when saving was agreed, and emptied
        // otherwise.
        item->TempPassword = password_;
        item->SetPassword(savePassword_ ? password_ : QString());
    }

    // Step 12, the part of this road: the string in use, without its password.
    void finish(const QString& inUse)
    {
        // This writes the caller's DBName, so after success it holds a connection string rather
        // than the name that was passed in.
        dbName_ = ConStrWithoutPasswords(inUse);
    }

    rtl::TComponent* obj_;
    TCustomConnection*& dbObj_;
    const TOnGetConnectionParamsEvent& onLogin_;
    const TOnGetADODriverEvent& onDriver_;
    const TOnGetADOConnectionStringEvent& onString_;
    rtl::TComponent* owner_;
    TDBConnectionInfoList* list_;
    TConnectionAttrs& attrs_;
    bool moveToTop_;
    bool needCreate_;
    bool needRelog_;
    QString& user_;
    QString& password_;
    QString& dbName_;
    // Must be the position of chosen_ whenever that is set, because record() moves and reads the
    // item by this index.
    int& index_;
    QString& errorMsg_;

    // base_ is the string before this call's login is put in, and later logins start from it.
    // tried_ is the string with the login, the one that record() stores and that goes back to the
    // connection after failed attempts.
    QString name_, database_, format_, ext_, driverName_, base_, tried_, firstError_, rememberedUser_;
    TDBDrv drv_ = ddUnknown;
    TDbKind nameKind_ = dntUnknown;
    rtl::TStringList candidates_;
    // Belongs to the list and is never freed here. It is set together with index_.
    TDBConnectionInfo* chosen_ = nullptr;
    TADOConnection* conn_ = nullptr;
    // True only while conn_ is a connection made by this call, which is what allows freeCreated to
    // delete it.
    bool created_ = false;
    bool listedBase_ = false;
    // Set when the database is only described as XML. conn_ can then be nullptr, so record() tests
    // it before use.
    bool xml_ = false;
    bool passwordFromTemp_ = false;
    bool savePassword_ = false;
    // Whether the last failure may be mended by another login; a relog asks before any.
    bool loginMayHelp_ = true;
};

} // namespace

QString LowerFileExtension(const QString& Path)
{
    // Only the part after the last dot counts and the dot is kept: "Data.TAR.GZ" gives ".gz" and
    // "Data" an empty string.
    const QString suffix = QFileInfo(Path).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix.toLower();
}

QString ConStrWithoutPasswords(const QString& ConnectionString)
{
    QString text = ConnectionString;
    // Each key is removed until none is left, as a string may hold it twice: "DSN=S;PWD=a;PWD=b;"
    // becomes "DSN=S;". The Jet key needs its own entry, because a key is matched only at the
    // start of an item.
    for (const char* key : {"Jet OLEDB:Database Password", "PASSWORD", "PWD"})
        while (DeleteConStrKey(QLatin1String(key), text)) {
        }
    return text;
}

qint32 ADOServerMajorVersion(TADOConnection& Connection)
{
    try {
        // The number before the first dot is the result: "15.00.2000" gives 15. Text without a
        // dot, with a leading dot or with a non-numeric first part gives 0, as does an
        // rtl::Exception while reading the property, so a missing version does not make the
        // connect fail.
        const QString version = Connection.Properties(QStringLiteral("DBMS Version"));
        const qsizetype dot = version.indexOf(u'.');
        if (dot < 1)
            return 0;
        bool ok = false;
        const int major = version.left(dot).toInt(&ok);
        return ok ? major : 0;
    } catch (const rtl::Exception&) {
        return 0;
    }
}

bool ConnectADO(const TConnectDatabaseOptions& Options, TConnectionAttrs& ConnectionAttrs, TCustomConnection*& DBObj,
                TConnectDatabaseState& State)
{
    // The object lives for one call only and must not be run twice, since its fields keep the
    // state of the attempt. On false, ErrorMsg holds a text only if a step failed with one;
    // exceptions that are not part of opening reach the caller.
    AdoConnect call(Options, ConnectionAttrs, DBObj, State);
    return call.run();
}
