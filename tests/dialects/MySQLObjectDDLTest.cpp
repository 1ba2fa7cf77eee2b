// MySQL object DDL scripts proven on the test command's MariaDB: objects made in a
// scratch database are scripted with every section but DROP, the scripts run in a
// fresh database through the mariadb client, and mariadb-dump describes both alike.

#include "RoundTripMariaDB.h"
#include "dialects/xrUtils_MySQL.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrIdentifierQuoting.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace roundtrip;

namespace {

// The shop's tables, view and routines. The unique key, the foreign key's own index,
// a prefix index on a TEXT column and one with a descending key come in the order the
// server lists them; the procedure's body holds a letter beyond ASCII.
const char* const shopFixture = R"sql(
CREATE TABLE customers (
  id int NOT NULL AUTO_INCREMENT,
  code varchar(10) NOT NULL,
  name varchar(60) DEFAULT NULL COMMENT 'Full name, it''s \\ free',
  PRIMARY KEY (id),
  CONSTRAINT customers_code UNIQUE (code)
) COMMENT 'Customers, it''s said';
CREATE TABLE orders (
  id int NOT NULL,
  customer_id int NOT NULL,
  placed date NOT NULL,
  amount decimal(10,2) DEFAULT NULL,
  note text,
  total decimal(11,2) GENERATED ALWAYS AS (amount * 2) STORED,
  PRIMARY KEY (id),
  CONSTRAINT orders_amount CHECK (amount >= 0),
  CONSTRAINT orders_customer FOREIGN KEY (customer_id) REFERENCES customers (id) ON DELETE CASCADE
);
CREATE INDEX orders_note ON orders (note(20));
CREATE INDEX orders_placed ON orders (placed, amount DESC);
CREATE VIEW big_orders AS SELECT id, amount FROM orders WHERE amount > 100;
DELIMITER $$
CREATE PROCEDURE archive(IN p_before date, OUT p_count int)
COMMENT 'Moves old orders, it''s said'
BEGIN
  SELECT COUNT(*) INTO p_count FROM orders WHERE placed < p_before;
  DELETE FROM orders WHERE placed < p_before AND coalesce(note, '') <> 'Bestände';
END$$
DELIMITER ;
CREATE FUNCTION doubled(x int) RETURNS int DETERMINISTIC RETURN x * 2;
INSERT INTO customers (code, name) VALUES ('C1', 'Ann'), ('C2', 'Bob');
INSERT INTO orders (id, customer_id, placed, amount, note) VALUES (1, 1, '2024-05-01', 150, 'first'),
  (2, 2, '2024-06-01', 20, NULL);
)sql";

// Objects of one type, each in the connection's database.
QVector<TObject> objectsOf(const char* type, std::initializer_list<const char*> names)
{
    QVector<TObject> objects;
    for (const char* name : names)
        objects << TObject{QLatin1String(type), QLatin1String(name), QString()};
    return objects;
}

QVector<TObject> shopObjects()
{
    return objectsOf("TABLE", {"customers", "orders"}) + objectsOf("VIEW", {"big_orders"}) +
           objectsOf("PROCEDURE", {"archive"}) + objectsOf("FUNCTION", {"doubled"});
}

// A scratch database holding a fixture's objects, made by the report's login.
class TFixtureDatabase {
public:
    TFixtureDatabase(TMariaDBAdapter& Adapter, const QString& Hint, const char* Fixture) : database_(Adapter, Hint)
    {
        const TClientRun run = Adapter.Run(database_.Name(), QString::fromUtf8(Fixture), false);
        EXPECT_TRUE(run.Succeeded()) << run.Errors.toStdString();
    }
    const QString& Name() const { return database_.Name(); }

private:
    TScratchDatabase database_;
};

QString scriptAs(TMariaDBAdapter& adapter, const QString& database, TObjectDDLRequest request,
                 bool privileged = false, QStringList* attributes = nullptr)
{
    auto dataset = adapter.Dataset(database, privileged);
    rtl::TStringList lines;
    request.Attributes = &lines;
    const QString script = MySQLGenerateObjectDDL(**dataset, request);
    if (attributes)
        *attributes = lines.ToQStringList();
    return script;
}

// The script lays a routine's parameters out one to a line, and the server keeps a
// parameter list as it was written: the lists are compared with their white space
// made single blanks.
QString withParameterListsFlattened(QString dump)
{
    static const QRegularExpression header(QStringLiteral("(PROCEDURE|FUNCTION) `[^`]+`\\("));
    qsizetype from = 0;
    for (QRegularExpressionMatch m = header.match(dump); m.hasMatch(); m = header.match(dump, from)) {
        const qsizetype start = m.capturedEnd();
        qsizetype end = start;
        for (int depth = 1; end < dump.size(); ++end) {
            depth += dump[end] == u'(' ? 1 : dump[end] == u')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        const QString list = dump.mid(start, end - start).simplified();
        dump.replace(start, end - start, list);
        from = start + list.size();
    }
    return dump;
}

TObjectDDLRequest copyRequest(const QString& type, const QString& source, const QString& target,
                                   const QString& database, const TDDLOptions* options)
{
    TObjectDDLRequest request;
    request.ObjectType = type;
    request.SourceName = source;
    request.SourceSchema = database;
    request.TargetName = target;
    request.TargetSchema = database;
    request.Separator = QStringLiteral(";");
    request.Options = options;
    return request;
}

// A user's script run by root with the placeholder replaced by the password, as sed would.
TClientRun runWithPassword(const QString& script, const QString& password)
{
    return RunClient(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("sed \"s/:PASSWORD/'%3'/\" | mariadb -h %1 -P %2 -u root")
                                                .arg(servertest::env("TLY_TEST_MY_HOST"),
                                                     servertest::env("TLY_TEST_MY_PORT"), password)},
                     script.toUtf8());
}

} // namespace

TEST(MySQLObjectDDL, TablesViewsAndRoutinesRoundTrip)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const TFixtureDatabase shop(adapter, QStringLiteral("shop"), shopFixture);
    for (const bool inlineConstraints : {false, true}) {
        SCOPED_TRACE(inlineConstraints ? "constraints inside CREATE TABLE" : "constraints in sections");
        TDDLOptions options = AllSectionsButDrop();
        options.InlineConstraints = inlineConstraints;
        const TRoundTrip trip = RoundTrip(adapter, shop.Name(), shopObjects(), options);
        ASSERT_TRUE(trip.Failure.isEmpty()) << trip.Failure.toStdString();
        const QString source = withParameterListsFlattened(trip.Source);
        const QString copy = withParameterListsFlattened(trip.Copy);
        EXPECT_TRUE(source.contains(QStringLiteral("KEY `orders_note` (`note`(20))")));
        EXPECT_TRUE(source.contains(QStringLiteral("KEY `orders_placed` (`placed`,`amount` DESC)")));
        EXPECT_TRUE(source.contains(QStringLiteral("PROCEDURE `archive`(IN p_before date, OUT p_count int)")));
        EXPECT_TRUE(source.contains(QStringLiteral("<> 'Best\u00e4nde';")));
        EXPECT_TRUE(source == copy) << DescriptionDiff(source, copy).toStdString();
        // The unique key and the foreign key's index come with their constraints only.
        const QString& orders = trip.Scripts.value(1);
        EXPECT_FALSE(orders.contains(QStringLiteral("INDEX orders_customer"))) << orders.toStdString();
        EXPECT_FALSE(trip.Scripts.value(0).contains(QStringLiteral("INDEX customers_code")));
        EXPECT_TRUE(orders.contains(QStringLiteral("CREATE INDEX orders_note ON ")));
    }
}

namespace {

// What only the server's own statements hold: defaults that are literals or
// expressions, a column's own check, invisible columns, a spatial index, the engines
// and row format, system versioning (implicit, and with period columns of its own, a
// unique key and an auto_increment key, which such a table takes only when made) and
// views with check options.
const char* const shownFixture = R"sql(
CREATE TABLE defaults (id int NOT NULL, a int DEFAULT (1+2), b char(36) DEFAULT uuid(), c bit(3) DEFAULT b'101',
  d varchar(10) DEFAULT 'x''y', e decimal(5,2) DEFAULT 1.50, f datetime DEFAULT current_timestamp ON UPDATE current_timestamp,
  g json DEFAULT '{}', h int COMMENT 'positive' CHECK (h > 0), PRIMARY KEY (id));
CREATE TABLE hidden (id int NOT NULL, secret varchar(10) INVISIBLE DEFAULT 's', counter int NOT NULL INVISIBLE DEFAULT 0,
  PRIMARY KEY (id));
CREATE TABLE places (id int NOT NULL, spot point NOT NULL, PRIMARY KEY (id), SPATIAL INDEX (spot));
CREATE TABLE notes (id int NOT NULL, body text, PRIMARY KEY (id)) ENGINE=Aria;
CREATE TABLE fixed_rows (id int NOT NULL, code char(4), PRIMARY KEY (id)) ENGINE=MyISAM ROW_FORMAT=FIXED;
CREATE TABLE prices (id int NOT NULL AUTO_INCREMENT, code varchar(10), amount int, PRIMARY KEY (id),
  UNIQUE KEY prices_code (code)) WITH SYSTEM VERSIONING;
CREATE TABLE stock (id int NOT NULL, amount int, valid_from timestamp(6) GENERATED ALWAYS AS ROW START INVISIBLE,
  valid_to timestamp(6) GENERATED ALWAYS AS ROW END INVISIBLE, note varchar(20) WITHOUT SYSTEM VERSIONING,
  PERIOD FOR SYSTEM_TIME (valid_from, valid_to), PRIMARY KEY (id, valid_to)) WITH SYSTEM VERSIONING;
CREATE VIEW positive AS SELECT id, h FROM defaults WHERE h > 10 WITH LOCAL CHECK OPTION;
CREATE VIEW large AS SELECT id, h FROM positive WHERE h > 100 WITH CASCADED CHECK OPTION;
INSERT INTO hidden (id, secret, counter) VALUES (1, 'a', 10), (2, 'b', 20);
)sql";

} // namespace

TEST(MySQLObjectDDL, WhatOnlyTheServersStatementsHoldRoundTrips)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const TFixtureDatabase source(adapter, QStringLiteral("shown"), shownFixture);
    const QVector<TObject> objects =
        objectsOf("TABLE", {"defaults", "hidden", "places", "notes", "fixed_rows", "prices", "stock"}) +
        objectsOf("VIEW", {"positive", "large"});
    for (const TLayout& layout : BothLayouts()) {
        SCOPED_TRACE(layout.Name);
        const TRoundTrip trip = RoundTrip(adapter, source.Name(), objects, layout.Options);
        ASSERT_TRUE(trip.Failure.isEmpty()) << trip.Failure.toStdString();
        EXPECT_TRUE(trip.Source.contains(QStringLiteral("WITH CASCADED CHECK OPTION")));
        EXPECT_TRUE(trip.Source.contains(QStringLiteral("ENGINE=Aria")));
        EXPECT_TRUE(trip.Source == trip.Copy) << DescriptionDiff(trip.Source, trip.Copy).toStdString();
        // Aria's page checksums are no option the script writes: it says so.
        const QString& notes = trip.Scripts.value(3);
        EXPECT_TRUE(notes.contains(QStringLiteral(";\r\n-- Table options left out: PAGE_CHECKSUM=1\r\n")))
            << notes.toStdString();
    }
    // A copy under another name takes the invisible columns' values too.
    const TDDLOptions options = AllSectionsButDrop();
    const QString script = ScriptObject(adapter, source.Name(),
                                        {QStringLiteral("TABLE"), QStringLiteral("hidden"), QString()}, options);
    const QString copy = scriptAs(adapter, source.Name(),
                                  copyRequest(QStringLiteral("TABLE"), QStringLiteral("hidden"),
                                              QStringLiteral("hidden_copy"), source.Name(), &options));
    const TClientRun run = adapter.Run(source.Name(), copy, false);
    ASSERT_TRUE(run.Succeeded()) << run.Errors.toStdString() << copy.toStdString();
    EXPECT_EQ(adapter.Query(source.Name(),
                            QStringLiteral("SELECT group_concat(secret, counter ORDER BY id) FROM hidden_copy")),
              QStringLiteral("a10,b20\n"));
    EXPECT_FALSE(script.contains(QStringLiteral("SELECT *"))) << script.toStdString();
}

namespace {

// A small film rental database: auto_increment keys, foreign keys with their rules,
// one named by the server, a check, a unique key and an index. The server lists a
// table's foreign keys by name and its indexes as they were made: the keys' own
// indexes and the index are made in the order the scripts make them.
const char* const rentalFixture = R"sql(
CREATE TABLE language (language_id tinyint unsigned NOT NULL AUTO_INCREMENT, name char(20) NOT NULL,
  last_update timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(), PRIMARY KEY (language_id));
CREATE TABLE film (film_id smallint unsigned NOT NULL AUTO_INCREMENT, title varchar(128) NOT NULL,
  language_id tinyint unsigned NOT NULL, original_language_id tinyint unsigned DEFAULT NULL,
  rental_rate decimal(4,2) NOT NULL DEFAULT 4.99, rating enum('G','PG','PG-13','R','NC-17') DEFAULT 'G',
  PRIMARY KEY (film_id),
  FOREIGN KEY (original_language_id) REFERENCES language (language_id) ON DELETE SET NULL,
  CONSTRAINT fk_film_language FOREIGN KEY (language_id) REFERENCES language (language_id) ON UPDATE CASCADE,
  CONSTRAINT film_rate CHECK (rental_rate >= 0));
CREATE TABLE customer (customer_id smallint unsigned NOT NULL AUTO_INCREMENT, email varchar(50) DEFAULT NULL,
  active boolean NOT NULL DEFAULT TRUE, PRIMARY KEY (customer_id), UNIQUE KEY uq_email (email));
CREATE TABLE rental (rental_id int NOT NULL AUTO_INCREMENT, film_id smallint unsigned NOT NULL,
  customer_id smallint unsigned NOT NULL, PRIMARY KEY (rental_id),
  CONSTRAINT fk_rental_customer FOREIGN KEY (customer_id) REFERENCES customer (customer_id) ON UPDATE CASCADE,
  CONSTRAINT fk_rental_film FOREIGN KEY (film_id) REFERENCES film (film_id) ON DELETE RESTRICT ON UPDATE CASCADE);
CREATE INDEX idx_title ON film (title);
INSERT INTO language (name) VALUES ('English'), ('German');
INSERT INTO film (title, language_id) VALUES ('Alien', 1);
INSERT INTO customer (email) VALUES ('ann@example.com');
INSERT INTO rental (film_id, customer_id) VALUES (1, 1);
)sql";

// A login of the test's own with its grants, dropped with it.
class TLogin {
public:
    TLogin(TMariaDBAdapter& Adapter, const QString& Name, const QString& Grants) : adapter_(Adapter), name_(Name)
    {
        drop();
        const TClientRun made = adapter_.Run(
            QString(), QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'tly'; ").arg(name_) + Grants, true);
        EXPECT_TRUE(made.Succeeded()) << made.Errors.toStdString();
    }
    ~TLogin() { drop(); }
    TLogin(const TLogin&) = delete;
    TLogin& operator=(const TLogin&) = delete;

    // The rows of a query as this login sees them.
    QString Query(const QString& Database, const QString& Sql) const
    {
        return RunClient(QStringLiteral("mariadb"),
                         {QStringLiteral("-h"), servertest::env("TLY_TEST_MY_HOST"), QStringLiteral("-P"),
                          servertest::env("TLY_TEST_MY_PORT"), QStringLiteral("-u"), name_, QStringLiteral("-ptly"),
                          QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("-e"), Sql, Database})
            .Output;
    }

private:
    void drop() { adapter_.Run(QString(), QStringLiteral("DROP USER IF EXISTS '%1'@'%';").arg(name_), true); }
    TMariaDBAdapter& adapter_;
    QString name_;
};

} // namespace

// A login that may read the tables, or only write them, is shown their whole statements
// by the server, keys and all, though information_schema lists it no constraint: its
// scripts are the owner's.
TEST(MySQLObjectDDL, ALoginThatMayReadTheTablesScriptsTheirKeys)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const TFixtureDatabase source(adapter, QStringLiteral("rental"), rentalFixture);
    const QVector<TObject> objects = objectsOf("TABLE", {"language", "film", "customer", "rental"});
    const QVector<TLayout> layouts = BothLayouts();
    struct Case {
        const char* name;
        const char* privilege;
        bool wholeDatabase;
        const TLayout& layout;
    };
    const Case cases[] = {
        {"SELECT on the database", "SELECT", true, layouts[0]},
        {"SELECT on each table", "SELECT", false, layouts[1]},
        {"INSERT on each table", "INSERT", false, layouts[0]},
    };
    const QString login = QStringLiteral("tly_reads_%1").arg(QCoreApplication::applicationPid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString grants;
        for (const TObject& object : objects)
            if (!c.wholeDatabase || grants.isEmpty())
                grants += QStringLiteral("GRANT %1 ON %2.%3 TO '%4'@'%';")
                              .arg(QLatin1String(c.privilege), source.Name(),
                                   c.wholeDatabase ? QStringLiteral("*") : object.Name, login);
        const TLogin reads(adapter, login, grants);
        // information_schema lists this login none of the tables' constraints.
        EXPECT_EQ(reads.Query(source.Name(), QStringLiteral("SELECT count(*) FROM information_schema.TABLE_CONSTRAINTS "
                                                            "WHERE TABLE_SCHEMA = database()")),
                  QStringLiteral("0\n"));
        TMariaDBAdapter reader;
        reader.ReadAs(login, QStringLiteral("tly"));
        const TRoundTrip trip = RoundTrip(reader, source.Name(), objects, c.layout.Options);
        ASSERT_TRUE(trip.Failure.isEmpty()) << trip.Failure.toStdString();
        EXPECT_TRUE(trip.Source.contains(QStringLiteral("FOREIGN KEY (`original_language_id`) REFERENCES `language` "
                                                        "(`language_id`) ON DELETE SET NULL")));
        EXPECT_TRUE(trip.Source == trip.Copy) << DescriptionDiff(trip.Source, trip.Copy).toStdString();
    }
}

// A view's definer reads its text in information_schema without the SHOW VIEW
// privilege, which the server's own statement takes; there each byte of a four-byte
// character reads "?". The script says what such a text may have lost, and says
// nothing of a text without "?".
TEST(MySQLObjectDDL, AViewsTextWithoutShowViewSaysWhatItMayHaveLost)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const TScratchDatabase source(adapter, QStringLiteral("unshown"));
    const QString login = QStringLiteral("tly_definer_%1").arg(QCoreApplication::applicationPid());
    const TLogin definer(adapter, login,
                         QStringLiteral("GRANT SELECT, CREATE VIEW ON %1.* TO '%2'@'%';").arg(source.Name(), login));
    const TClientRun made = adapter.Run(
        source.Name(),
        QStringLiteral("CREATE DEFINER = '%1'@'%' VIEW smiles AS SELECT '\U0001F600' AS smile;\n"
                       "CREATE DEFINER = '%1'@'%' VIEW words AS SELECT 'plain' AS word;\n")
            .arg(login),
        true);
    ASSERT_TRUE(made.Succeeded()) << made.Errors.toStdString();
    TMariaDBAdapter reader;
    reader.ReadAs(login, QStringLiteral("tly"));
    const QString note = QStringLiteral("-- View text from information_schema (no SHOW VIEW), which gives each byte "
                                        "of a four-byte character as \"?\": it may have lost characters\r\n");
    const QString smiles = ScriptObject(reader, source.Name(), {QStringLiteral("VIEW"), QStringLiteral("smiles"),
                                                                QString()}, AllSectionsButDrop());
    const QString fourBytes = u'\'' + QString(4, u'?') + u'\'';
    EXPECT_TRUE(smiles.contains(note + QStringLiteral("CREATE VIEW ")) && smiles.contains(fourBytes))
        << smiles.toStdString();
    const QString words = ScriptObject(reader, source.Name(), {QStringLiteral("VIEW"), QStringLiteral("words"),
                                                               QString()}, AllSectionsButDrop());
    EXPECT_TRUE(words.contains(QStringLiteral("'plain'")) && !words.contains(QStringLiteral("-- View text")))
        << words.toStdString();
}

namespace {

// Objects whose definitions say how they behave beyond their columns and text. Each
// case's objects are made by the report's login, scripted with every section but DROP,
// run into a fresh database and described alike; then the same statements, a row
// written among them, give the same rows in both databases.
struct TBehaviourCase {
    const char* name;
    const char* fixture;
    QVector<TObject> objects;
    const char* statements;
    const char* rows;
};

// The routines' scripts are asked for with their comments and no table section.
TObject routine(const char* type, const char* name)
{
    TDDLOptions createOnly;
    createOnly.IncludeCreate = true;
    createOnly.IncludeComments = true;
    return {QLatin1String(type), QLatin1String(name), QString(), false, createOnly};
}

const TBehaviourCase behaviourCases[] = {
    {"a view that runs with its caller's rights",
     "CREATE TABLE films (id int NOT NULL, title varchar(40) NOT NULL, PRIMARY KEY (id));\n"
     "CREATE SQL SECURITY INVOKER VIEW film_titles AS SELECT id, title FROM films;\n",
     {{QStringLiteral("TABLE"), QStringLiteral("films"), QString()},
      {QStringLiteral("VIEW"), QStringLiteral("film_titles"), QString()}},
     "INSERT INTO film_titles VALUES (1, 'Alien');\n"
     "SELECT v.SECURITY_TYPE, f.title FROM information_schema.VIEWS v JOIN films f "
     "WHERE v.TABLE_SCHEMA = database();\n",
     "INVOKER\tAlien\n"},
    {"routines that read, change or touch no data, deterministic or not, with a comment",
     "CREATE TABLE films (id int NOT NULL, title varchar(40) NOT NULL, PRIMARY KEY (id));\n"
     "CREATE FUNCTION film_count() RETURNS int READS SQL DATA SQL SECURITY INVOKER\n"
     "  COMMENT 'Counts the films, it''s said' RETURN (SELECT count(*) FROM films);\n"
     "CREATE FUNCTION next_id(x int) RETURNS int DETERMINISTIC NO SQL RETURN x + 1;\n"
     "CREATE PROCEDURE add_film(p_title varchar(40)) MODIFIES SQL DATA\n"
     "  INSERT INTO films SELECT next_id(coalesce(max(id), 0)), p_title FROM films;\n",
     {{QStringLiteral("TABLE"), QStringLiteral("films"), QString()}, routine("FUNCTION", "film_count"),
      routine("FUNCTION", "next_id"), routine("PROCEDURE", "add_film")},
     "CALL add_film('Alien');\n"
     "SELECT ROUTINE_NAME, IS_DETERMINISTIC, SQL_DATA_ACCESS, SECURITY_TYPE, ROUTINE_COMMENT, film_count()\n"
     "  FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = database() ORDER BY 1;\n",
     "add_film\tNO\tMODIFIES SQL DATA\tDEFINER\t\t1\n"
     "film_count\tNO\tREADS SQL DATA\tINVOKER\tCounts the films, it's said\t1\n"
     "next_id\tYES\tNO SQL\tDEFINER\t\t1\n"},
    {"tables with a character set and a collation of their own",
     "CREATE TABLE people (id int NOT NULL, name varchar(20) NOT NULL, PRIMARY KEY (id))\n"
     "  DEFAULT CHARSET=latin1 COLLATE=latin1_german1_ci;\n"
     "CREATE TABLE codes (code varchar(10) NOT NULL, PRIMARY KEY (code)) COLLATE=utf8mb4_bin;\n",
     {{QStringLiteral("TABLE"), QStringLiteral("people"), QString()},
      {QStringLiteral("TABLE"), QStringLiteral("codes"), QString()}},
     // Columns added later take the table's defaults; temporary copies leave the
     // databases' descriptions as they were.
     "INSERT INTO people VALUES (1, 'M\u00fcller');\n"
     "INSERT INTO codes VALUES ('a'), ('A');\n"
     "CREATE TEMPORARY TABLE later_people LIKE people;\n"
     "ALTER TABLE later_people ADD note varchar(10);\n"
     "INSERT INTO later_people SELECT id, name, 'Stra\u00dfe' FROM people;\n"
     "CREATE TEMPORARY TABLE later_codes LIKE codes;\n"
     "ALTER TABLE later_codes ADD label varchar(10);\n"
     "INSERT INTO later_codes SELECT code, code FROM codes;\n"
     "SELECT name, note, COLLATION(note) FROM later_people;\n"
     "SELECT group_concat(label ORDER BY label), COLLATION(label) FROM later_codes GROUP BY 2;\n",
     "M\u00fcller\tStra\u00dfe\tlatin1_german1_ci\n"
     "A,a\tutf8mb4_bin\n"},
    {"partitioned tables, by an expression's ranges and by column ranges with hashed subpartitions",
     "CREATE TABLE rentals (id int NOT NULL, rented date NOT NULL, PRIMARY KEY (id, rented))\n"
     "  PARTITION BY RANGE (year(rented))\n"
     "  (PARTITION p2005 VALUES LESS THAN (2006), PARTITION p_later VALUES LESS THAN MAXVALUE);\n"
     "CREATE TABLE salaries (emp_no int NOT NULL, from_date date NOT NULL, salary int NOT NULL,\n"
     "  PRIMARY KEY (emp_no, from_date)) COMMENT 'Pay, it''s said'\n"
     "  PARTITION BY RANGE COLUMNS(from_date) SUBPARTITION BY HASH(emp_no) SUBPARTITIONS 2\n"
     "  (PARTITION p1 VALUES LESS THAN ('1990-01-01'), PARTITION p2 VALUES LESS THAN (MAXVALUE));\n",
     {{QStringLiteral("TABLE"), QStringLiteral("rentals"), QString()},
      {QStringLiteral("TABLE"), QStringLiteral("salaries"), QString()}},
     // Naming a partition that the table lacks is an error.
     "INSERT INTO rentals VALUES (1, '2005-05-24'), (2, '2006-02-14'), (3, '2005-07-08');\n"
     "INSERT INTO salaries VALUES (10001, '1986-06-26', 60117), (10001, '1995-06-26', 70000);\n"
     "SELECT (SELECT count(*) FROM rentals PARTITION (p2005)), (SELECT count(*) FROM rentals PARTITION (p_later)),\n"
     "  (SELECT max(salary) FROM salaries PARTITION (p1sp0, p1sp1));\n",
     "2\t1\t60117\n"},
    // information_schema gives each byte that is no text as "?".
    {"binary defaults whose bytes are no text",
     "CREATE TABLE stamps (id int NOT NULL, a BINARY(2) DEFAULT 0xFFFF, b VARBINARY(4) DEFAULT 0x80E9,\n"
     "  c BINARY(3) DEFAULT 0x00FF41, d VARBINARY(4) DEFAULT 'a?', e BLOB DEFAULT 0xC3A9, PRIMARY KEY (id));\n",
     {{QStringLiteral("TABLE"), QStringLiteral("stamps"), QString()}},
     "INSERT INTO stamps (id) VALUES (1);\n"
     "SELECT hex(a), hex(b), hex(c), d, hex(e) FROM stamps;\n",
     "FFFF\t80E9\t00FF41\ta?\tC3A9\n"},
    // information_schema gives each byte of a four-byte character as "?".
    {"a view that returns an emoji",
     "CREATE VIEW greeting AS SELECT '\U0001F600' AS smile, 'a?b' AS asked;\n",
     {{QStringLiteral("VIEW"), QStringLiteral("greeting"), QString()}},
     "SELECT smile, hex(smile), asked FROM greeting;\n",
     "\U0001F600\tF09F9880\ta?b\n"},
};

} // namespace

TEST(MySQLObjectDDL, ScriptsKeepWhatMakesTheirObjectsBehaveTheSame)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const QStringList rowsOnly{QStringLiteral("-N"), QStringLiteral("-B")};
    for (const TBehaviourCase& c : behaviourCases) {
        SCOPED_TRACE(c.name);
        const TScratchDatabase source(adapter, QStringLiteral("kept"));
        const TClientRun made = adapter.Run(source.Name(), QString::fromUtf8(c.fixture), false);
        ASSERT_TRUE(made.Succeeded()) << made.Errors.toStdString();
        TRoundTripSetup setup;
        QString copyRows;
        setup.AfterRun = [&](const QString& copy) {
            const TClientRun run = adapter.Run(copy, QString::fromUtf8(c.statements), false, rowsOnly);
            copyRows = run.Output + run.Errors;
        };
        const TRoundTrip trip = RoundTrip(adapter, source.Name(), c.objects, AllSectionsButDrop(), setup);
        ASSERT_TRUE(trip.Failure.isEmpty()) << trip.Failure.toStdString();
        const QString described = withParameterListsFlattened(trip.Source);
        const QString copy = withParameterListsFlattened(trip.Copy);
        EXPECT_TRUE(described == copy) << DescriptionDiff(described, copy).toStdString()
                                       << trip.Scripts.join(u'\n').toStdString();
        const TClientRun sourceRun = adapter.Run(source.Name(), QString::fromUtf8(c.statements), false, rowsOnly);
        EXPECT_EQ(sourceRun.Output + sourceRun.Errors, QString::fromUtf8(c.rows));
        EXPECT_EQ(copyRows, QString::fromUtf8(c.rows));
    }
}

// Tables scripted under other names run beside their originals: constraint and index
// names come from the target, within 64 characters and told apart where they meet;
// the rows are copied, the generated column left to the server.
TEST(MySQLObjectDDL, CopiesUnderNewNamesRunBesideTheOriginal)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const TFixtureDatabase shop(adapter, QStringLiteral("copies"), shopFixture);
    const TDDLOptions options = AllSectionsButDrop();
    const QString longName = QStringLiteral("orders_with_a_name_that_reaches_the_limit_of_identifiers_xyzw");
    ASSERT_EQ(longName.size(), 61);
    struct Copy {
        const char* source;
        QString target;
    };
    const Copy copies[] = {{"customers", QStringLiteral("customers_copy")},
                           {"orders", QStringLiteral("orders_copy")},
                           {"orders", longName}};
    for (const Copy& copy : copies) {
        const QString script = scriptAs(
            adapter, shop.Name(),
            copyRequest(QStringLiteral("TABLE"), QLatin1String(copy.source), copy.target, shop.Name(), &options));
        EXPECT_TRUE(script.contains(QStringLiteral("-- Copy table data"))) << copy.source;
        const TClientRun run = adapter.Run(shop.Name(), script, false);
        EXPECT_TRUE(run.Succeeded()) << run.Errors.toStdString() << script.toStdString();
        const QString count = QStringLiteral("SELECT count(*), sum(%2) FROM %1");
        const char* column = QLatin1String(copy.source) == u"orders" ? "total" : "id";
        EXPECT_EQ(adapter.Query(shop.Name(), count.arg(copy.target, QLatin1String(column))),
                  adapter.Query(shop.Name(), count.arg(QLatin1String(copy.source), QLatin1String(column))))
            << copy.source;
    }
    const QString names = adapter.Query(
        shop.Name(), QStringLiteral("SELECT CONSTRAINT_NAME FROM information_schema.TABLE_CONSTRAINTS WHERE "
                                    "TABLE_SCHEMA = database() AND TABLE_NAME <> 'orders' AND TABLE_NAME <> "
                                    "'customers' UNION SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS "
                                    "WHERE TABLE_SCHEMA = database() AND TABLE_NAME <> 'orders' AND TABLE_NAME <> "
                                    "'customers' ORDER BY 1"));
    const QStringList expected{
        QStringLiteral("ck_orders_copy1"),
        // Cut to 64 characters; where two meet, the second makes room for its counter.
        QStringLiteral("ck_orders_with_a_name_that_reaches_the_limit_of_identifiers_xyzw"),
        QStringLiteral("fk_orders_copy_customer_id_customers_id"),
        QStringLiteral("fk_orders_with_a_name_that_reaches_the_limit_of_identifiers_xyzw"),
        QStringLiteral("idx_orders_copy_note"),
        QStringLiteral("idx_orders_copy_placed_amount"),
        QStringLiteral("idx_orders_with_a_name_that_reaches_the_limit_of_identifiers_xyz"),
        QStringLiteral("idx_orders_with_a_name_that_reaches_the_limit_of_identifiers_xy1"),
        QStringLiteral("PRIMARY"),
        QStringLiteral("uq_customers_copy_code"),
    };
    QStringList found = names.split(u'\n', Qt::SkipEmptyParts);
    found.sort(Qt::CaseInsensitive);
    QStringList wanted = expected;
    wanted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(found, wanted);
    for (const QString& name : found)
        EXPECT_LE(name.size(), 64) << name.toStdString();
}

// A user's script stops at its password placeholder; with one put in it runs, and the
// account is the original's under another name.
TEST(MySQLObjectDDL, UsersStopAtTheirPasswordPlaceholder)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const qint64 pid = QCoreApplication::applicationPid();
    const QString user = QStringLiteral("tly_user_%1").arg(pid);
    const QString copy = QStringLiteral("tly copy %1").arg(pid);
    auto cleanUp = [&] {
        adapter.Run(QString(), QStringLiteral("DROP USER IF EXISTS '%1'@'%', '%2'@'%';").arg(user, copy), true);
    };
    cleanUp();
    ASSERT_TRUE(adapter
                    .Run(QString(),
                         QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'Secret 1' WITH MAX_USER_CONNECTIONS 3;")
                             .arg(user),
                         true)
                    .Succeeded());
    QStringList attributes;
    const QString script =
        scriptAs(adapter, QString(),
                 copyRequest(QStringLiteral("USER"), user + QStringLiteral("@%"), copy + QStringLiteral("@%"), QString(),
                             nullptr),
                 false, &attributes);
    EXPECT_EQ(script, QStringLiteral("CREATE USER '%1'@'%'\r\n  IDENTIFIED BY :PASSWORD;\r\n").arg(copy));
    EXPECT_EQ(attributes, (QStringList{QStringLiteral("Host=%"), QStringLiteral("Status=UNLOCKED")}));

    const TClientRun unedited = adapter.Run(QString(), script, true);
    EXPECT_FALSE(unedited.Succeeded());
    EXPECT_TRUE(unedited.Errors.contains(QStringLiteral(":PASSWORD"))) << unedited.Errors.toStdString();
    const QString count = QStringLiteral("SELECT count(*) FROM mysql.user WHERE User = '%1'").arg(copy);
    EXPECT_EQ(adapter.Query(QString(), count), QStringLiteral("0\n"));

    const TClientRun given = runWithPassword(script, QStringLiteral("Secret 1"));
    ASSERT_TRUE(given.Succeeded()) << given.Errors.toStdString();
    // The copy holds the original's password; its connection limit is no part of the
    // script.
    auto shown = [&](const QString& name) {
        return adapter.Query(QString(), QStringLiteral("SHOW CREATE USER '%1'@'%'").arg(name)).replace(name, QStringLiteral("U"));
    };
    EXPECT_EQ(shown(copy), shown(user).remove(QStringLiteral(" WITH MAX_USER_CONNECTIONS 3")));
    const TClientRun login = RunClient(QStringLiteral("mariadb"),
                                       {QStringLiteral("-h"), servertest::env("TLY_TEST_MY_HOST"), QStringLiteral("-P"),
                                        servertest::env("TLY_TEST_MY_PORT"), QStringLiteral("-u"), copy,
                                        QStringLiteral("-pSecret 1"), QStringLiteral("-N"), QStringLiteral("-e"),
                                        QStringLiteral("SELECT current_user()")});
    EXPECT_EQ(login.Output, copy + QStringLiteral("@%\n")) << login.Errors.toStdString();
    cleanUp();
}

// The attribute lines, a view asked for as a table (scripted as the view, as the other
// families' entries script it), the connection layer's table request and the probe,
// which writes the script as it came.
TEST(MySQLObjectDDL, EntryAttributesAndProbe)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const TFixtureDatabase shop(adapter, QStringLiteral("entry"), shopFixture);
    QStringList attributes;
    const QString customers = ScriptObject(adapter, shop.Name(), {QStringLiteral("TABLE"), QStringLiteral("customers"), QString()},
                                           AllSectionsButDrop(), &attributes);
    EXPECT_EQ(attributes, (QStringList{QStringLiteral("AUTO_INCREMENT=3"), QStringLiteral("COMMENTS=Customers, it's said")}));
    // The auto_increment column's key is made with the table.
    EXPECT_TRUE(customers.contains(QStringLiteral("  PRIMARY KEY (id)\r\n)\r\nENGINE = InnoDB\r\nAUTO_INCREMENT = "
                                                  "3\r\nCOMMENT = 'Customers, it''s said';\r\n")))
        << customers.toStdString();
    EXPECT_FALSE(customers.contains(QStringLiteral("-- Add object comments")));
    EXPECT_FALSE(customers.contains(QStringLiteral("-- Create primary key")));

    const QString procedure = ScriptObject(adapter, shop.Name(),
                                           {QStringLiteral("PROCEDURE"), QStringLiteral("archive"), QString()},
                                           AllSectionsButDrop(), &attributes);
    EXPECT_TRUE(procedure.contains(QStringLiteral("\r\nCOMMENT 'Moves old orders, it''s said'\r\n")))
        << procedure.toStdString();
    // Without IncludeComments the routine's comment stays out, as a table's does.
    TDDLOptions createOnly;
    createOnly.IncludeCreate = true;
    EXPECT_FALSE(ScriptObject(adapter, shop.Name(), {QStringLiteral("PROCEDURE"), QStringLiteral("archive"), QString()},
                              createOnly)
                     .contains(QStringLiteral("COMMENT")));
    EXPECT_EQ(attributes, (QStringList{QStringLiteral("DEFINER=tly@%"), QStringLiteral("LANGUAGE=SQL"),
                                       QStringLiteral("SQL SECURITY=DEFINER"), QStringLiteral("DETERMINISTIC=NO"),
                                       QStringLiteral("COMMENT=Moves old orders, it's said")}));
    const QString function = ScriptObject(adapter, shop.Name(), {QStringLiteral("FUNCTION"), QStringLiteral("doubled"), QString()},
                                          AllSectionsButDrop());
    EXPECT_EQ(function, QStringLiteral("-- Create function\r\nCREATE DEFINER='tly'@'%' FUNCTION %1.doubled (\r\n  x "
                                       "int\r\n)\r\nRETURNS int(11)\r\nLANGUAGE SQL\r\nDETERMINISTIC\r\nSQL "
                                       "SECURITY DEFINER\r\nRETURN x * 2;\r\n")
                            .arg(shop.Name()));

    const QString view = ScriptObject(adapter, shop.Name(), {QStringLiteral("TABLE"), QStringLiteral("big_orders"), QString()},
                                      AllSectionsButDrop(), &attributes);
    EXPECT_TRUE(
        view.startsWith(QStringLiteral("-- Create view\r\nCREATE VIEW %1.big_orders\r\nAS\r\n").arg(shop.Name())))
        << view.toStdString();
    EXPECT_EQ(attributes, QStringList{QStringLiteral("TYPE=VIEW")});
    // Asked for as a table with ViewAsTable, its columns make one.
    TDDLOptions viewAsTable = AllSectionsButDrop();
    viewAsTable.ViewAsTable = true;
    const QString asTable = ScriptObject(
        adapter, shop.Name(), {QStringLiteral("VIEW"), QStringLiteral("big_orders"), QString()}, viewAsTable);
    EXPECT_TRUE(
        asTable.startsWith(QStringLiteral("-- Create table\r\nCREATE TABLE %1.big_orders (\r\n").arg(shop.Name())))
        << asTable.toStdString();
    for (const char* type : {"ROLE", "table", "INDEX"})
        EXPECT_EQ(ScriptObject(adapter, shop.Name(), {QLatin1String(type), QStringLiteral("orders"), QString()},
                               AllSectionsButDrop()),
                  QString())
            << type;

    // The connection layer's table request with options and an attribute list.
    {
        auto dataset = adapter.Dataset(shop.Name(), false);
        TxrColDefs defs;
        rtl::TStringList lines;
        QString queried;
        const TDDLOptions options = AllSectionsButDrop();
        const QString table = GetTableDDL(QStringLiteral("orders"), shop.Name(), false, ddMYSQL, &**dataset, &defs,
                                          QStringLiteral(";"), &options, &lines, queried);
        EXPECT_TRUE(table.contains(QStringLiteral("CREATE TABLE %1.orders (\r\n  id int(11) NOT NULL,\r\n").arg(shop.Name())))
            << table.toStdString();
        EXPECT_EQ(defs.Count(), 6);
    }
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("view.sql"));
        const QStringList printed = tlytest::runProbe(
            "GetObjectDDL",
            {QStringLiteral("FireDAC\tMySQL\tServer=127.0.0.1;Port=%1;Database=%2;User_Name=%3;Password=%4\tMYSQL\tVIEW"
                            "\tbig_orders\t%2\t;\tIncludeComments\t%5")
                 .arg(servertest::env("TLY_TEST_MY_PORT"), shop.Name(), servertest::env("TLY_TEST_MY_USER"),
                      servertest::env("TLY_TEST_MY_PASSWORD"), path)});
        EXPECT_EQ(printed.join(u'\n'), QString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The server's own statement names the tables of the connection's database
        // without it, as its dump does.
        EXPECT_TRUE(file.readAll().startsWith(
            QStringLiteral("-- Create view\r\nCREATE VIEW %1.big_orders\r\nAS\r\nselect `orders`.`id`")
                .arg(shop.Name())
                .toUtf8()));
    }
}

// MySQL 8 keeps check constraints apart from their tables: its query joins
// TABLE_CONSTRAINTS; a server before version 8 has none to read.
TEST(MySQLObjectDDL, CheckConstraintsOfMySQL8AndOlderServers)
{
    dialecttest::ReplayDataset mysql8(dialecttest::fixture("mysql8-check-constraints.json"));
    TMySQLConstraintRequest request;
    request.Names = {QStringLiteral("orders"), QStringLiteral("shop"), QStringLiteral("orders_copy"),
                     QStringLiteral("shop")};
    request.Separator = QStringLiteral(";");
    request.Check = true;
    TDBConstraintAttrs records;
    EXPECT_EQ(MySQLGetTableConstraints(*mysql8, request, &records),
              QStringLiteral("ALTER TABLE shop.orders_copy\r\n  ADD CONSTRAINT ck_orders_copy1\r\n  CHECK "
                             "((`amount` >= 0));\r\nALTER TABLE shop.orders_copy\r\n  ADD CHECK ((`placed` > "
                             "_utf8mb4'2000-01-01'));\r\n"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].ConstraintName, QStringLiteral("orders_amount"));
    EXPECT_EQ(records[1].ConstraintName, QStringLiteral("orders_chk_1"));

    dialecttest::ReplayDataset mysql57(dialecttest::fixture("mysql57-no-check-constraints.json"));
    EXPECT_EQ(MySQLGetTableConstraints(*mysql57, request, nullptr), QString());
    EXPECT_EQ(mysql57.log().size(), 1) << mysql57.log().join(u'\n').toStdString();
}

// A server that folds table names (lower_case_table_names 1 or 2) holds a table named
// in another case under its name in lower case: the column reader asks once more so.
// Where the server tells names apart by case it does not: the lower-cased name is
// another table's.
TEST(MySQLObjectDDL, ColumnsInLowerCaseOnlyWhereTheServerFoldsNames)
{
    // The column query and rows recorded for shop.rentals.
    QFile recorded(dialecttest::fixture("mysql8-partitioned-table.json"));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QJsonObject columns = QJsonDocument::fromJson(recorded.readAll())
                                    .object()
                                    .value(QStringLiteral("statements"))
                                    .toArray()[0]
                                    .toObject();
    auto asked = [&](const char* table, bool rows) {
        QJsonObject statement = columns;
        statement.insert(QStringLiteral("params"), QJsonObject{{"TableName", table}, {"SchemaName", "shop"}});
        if (!rows)
            statement.insert(QStringLiteral("rows"), QJsonArray());
        return statement;
    };
    for (const int setting : {0, 1, 2}) {
        SCOPED_TRACE(setting);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("case.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One row: a braced single array would be taken for the rows themselves.
        QJsonArray settingRows;
        settingRows.append(QJsonArray{setting});
        const QJsonArray statements{asked("Rentals", false), asked("rentals", true),
                                    QJsonObject{{"sql", "SELECT @@lower_case_table_names"},
                                                {"fields", QJsonArray{"@@lower_case_table_names:int"}},
                                                {"rows", settingRows}}};
        file.write(QJsonDocument(QJsonObject{{"source", "MariaDB Server documentation, Identifier Case-sensitivity: "
                                                        "with lower_case_table_names 1 table names are stored in lower "
                                                        "case, with 2 compared in lower case, with 0 (the default on "
                                                        "Linux) stored and compared as given"},
                                             {"dialect", "MYSQL"},
                                             {"statements", statements}})
                       .toJson());
        file.close();
        dialecttest::ReplayDataset replay(path);
        const QString block = MySQLGetTableColDefs(*replay, QStringLiteral("Rentals"), QStringLiteral("shop"),
                                                   QString(), QStringLiteral(";"), nullptr, false, nullptr);
        EXPECT_EQ(block, setting == 0 ? QString() : QStringLiteral("  id int NOT NULL,\r\n  rented date NOT NULL\r\n"));
        EXPECT_EQ(replay.log().size(), setting == 0 ? 2 : 3) << replay.log().join(u'\n').toStdString();
        EXPECT_TRUE(replay.unanswered().isEmpty()) << replay.unanswered().join(u'\n').toStdString();
    }
}

// MySQL 8 shows a table's partitioning inside a version comment: the script keeps the
// comment, which MySQL's client and server run as the clause it holds.
TEST(MySQLObjectDDL, PartitioningInMySQL8sVersionComment)
{
    dialecttest::ReplayDataset mysql8(dialecttest::fixture("mysql8-partitioned-table.json"));
    TDDLOptions createOnly;
    createOnly.IncludeCreate = true;
    TObjectDDLRequest request;
    request.ObjectType = QStringLiteral("TABLE");
    request.SetObject(QStringLiteral("rentals"), QStringLiteral("shop"));
    request.Separator = QStringLiteral(";");
    request.Options = &createOnly;
    EXPECT_EQ(MySQLGenerateObjectDDL(*mysql8, request),
              QStringLiteral("-- Create table\r\nCREATE TABLE shop.rentals (\r\n  id int NOT NULL,\r\n  rented date NOT "
                             "NULL\r\n)\r\nENGINE = InnoDB\r\n/*!50100 PARTITION BY RANGE (year(`rented`))\n(PARTITION p2005 VALUES LESS "
                             "THAN (2006) ENGINE = InnoDB,\n PARTITION p_later VALUES LESS THAN MAXVALUE ENGINE = "
                             "InnoDB) */;\r\n"));
    EXPECT_TRUE(mysql8.unanswered().isEmpty()) << mysql8.unanswered().join(u'\n').toStdString();
}

namespace {

// Every hostile name as a table (its key column and a check constraint named alike, a
// key to the table before, an index on a column), as a view with a
// letter in front and, where the server tells routines apart by the name without its
// case, as a procedure. MariaDB holds no emoji in a name: its tables carry one in a
// default and a comment.
QString mariaDBHostileFixture(const QStringList& names, const QString& database, QVector<TObject>& objects)
{
    QString fixture;
    QVector<TObject> views, procedures;
    QStringList routines;
    QString previous;
    for (const QString& name : names) {
        const QString quoted = EncloseIdentifier(name, ddMYSQL);
        const QString view = EncloseIdentifier((u'v' + name).left(64), ddMYSQL);
        const QString literal = SQLStringLiteral(QStringLiteral("\U0001F3AC ") + name, ddMYSQL);
        // The server lists a table's keys in the order they were made: the index comes
        // after the foreign key's, as the script makes them.
        fixture += QStringLiteral("CREATE TABLE %1 (%1 int NOT NULL, note varchar(80) DEFAULT %2, prev int, "
                                  "PRIMARY KEY (%1), CONSTRAINT %1 CHECK (%1 > 0)%3) COMMENT %2;\n"
                                  "CREATE INDEX note ON %1 (note);\n"
                                  "CREATE VIEW %4 AS SELECT %1, note FROM %1;\n")
                       .arg(quoted, literal,
                            // InnoDB tells foreign keys apart without regard to case: the keys
                            // of twin tables are numbered.
                            previous.isEmpty() ? QString()
                                               : QStringLiteral(", CONSTRAINT fk%1 FOREIGN KEY (prev) REFERENCES %2 (%2)")
                                                     .arg(objects.size())
                                                     .arg(previous),
                            view);
        previous = quoted;
        objects << TObject{QStringLiteral("TABLE"), quoted, database};
        views << TObject{QStringLiteral("VIEW"), view, database};
        if (routines.contains(name.toLower()))
            continue;
        routines << name.toLower();
        fixture += QStringLiteral("CREATE PROCEDURE %1() SELECT %1 FROM %1;\n").arg(quoted);
        procedures << TObject{QStringLiteral("PROCEDURE"), quoted, database};
    }
    objects << views << procedures;
    return fixture;
}

} // namespace

// Names that real schemas hold round-trip in both layouts: each object is found by its
// name, its database given apart, with tables whose names differ only in case kept
// apart, and written so that the server reads the same name back.
TEST(MySQLObjectDDL, HostileNamesRoundTrip)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const TScratchDatabase source(adapter, QStringLiteral("hostile"));
    // The limit is 64 characters, whatever their bytes.
    QVector<TObject> objects;
    const QString fixture =
        mariaDBHostileFixture(HostileNames(false, QString(63, QChar(0xE4)) + u'x'), source.Name(), objects);
    const TClientRun made = adapter.Run(source.Name(), fixture, false);
    ASSERT_TRUE(made.Succeeded()) << made.Errors.toStdString();
    for (const TLayout& layout : BothLayouts()) {
        SCOPED_TRACE(layout.Name);
        const TRoundTrip trip = RoundTrip(adapter, source.Name(), objects, layout.Options);
        ASSERT_TRUE(trip.Failure.isEmpty()) << trip.Failure.toStdString();
        const QString described = withParameterListsFlattened(trip.Source);
        const QString copy = withParameterListsFlattened(trip.Copy);
        EXPECT_FALSE(described.isEmpty()) << "the source describes nothing";
        EXPECT_TRUE(described == copy) << DescriptionDiff(described, copy).toStdString();
    }
    // One that the catalog does not hold is an error, never an empty script: each type
    // that MySQL scripts, and routines named with a four-byte character, which the
    // catalog cannot hold.
    struct Missing {
        const char* type;
        QString name;
        QString message;
    };
    const QString film = QStringLiteral("\U0001F3AC film");
    const Missing missing[] = {
        {"TABLE", QStringLiteral("`no.such`"), source.Name() + QStringLiteral(".`no.such`")},
        {"VIEW", QStringLiteral("`no.such`"), source.Name() + QStringLiteral(".`no.such`")},
        {"PROCEDURE", QStringLiteral("`no.such`"), source.Name() + QStringLiteral(".`no.such`")},
        {"FUNCTION", QStringLiteral("`no.such`"), source.Name() + QStringLiteral(".`no.such`")},
        {"PROCEDURE", u'`' + film + u'`', source.Name() + QStringLiteral(".`") + film + u'`'},
        {"FUNCTION", u'`' + film + u'`', source.Name() + QStringLiteral(".`") + film + u'`'},
        {"USER", QStringLiteral("no_such@%"), QStringLiteral("no_such@%")},
    };
    for (const Missing& m : missing)
        EXPECT_EQ(ScriptError(adapter, source.Name(), {QLatin1String(m.type), m.name, source.Name()}),
                  QLatin1String(m.type) + u' ' + m.message + QStringLiteral(" not found"))
            << m.type << ' ' << m.name.toStdString();
}

// On a server that tells names apart by case (lower_case_table_names 0, Linux's
// default), a table or database named in another case is not found, never another
// table's under its name; so is a table the login may not see, and a sequence asked
// for as a table. A table the login may read only some columns of, or a view whose text
// it may not see, has no script, which would be a part of it called whole: the
// server's refusal reaches the caller.
TEST(MySQLObjectDDL, TablesInAnotherCaseOrPartlyHiddenAreNotScripted)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    ASSERT_EQ(adapter.Query(QString(), QStringLiteral("SELECT @@lower_case_table_names")), QStringLiteral("0\n"));
    const TScratchDatabase source(adapter, QStringLiteral("case"));
    const TClientRun made = adapter.Run(
        source.Name(),
        QStringLiteral("CREATE TABLE t1 (a int, secret_col int); CREATE TABLE T2 (b int); CREATE TABLE t2 (c int);\n"
                       "CREATE TABLE staff (id int PRIMARY KEY, name varchar(20), salary int);\n"
                       "CREATE VIEW v1 AS SELECT a FROM t1; CREATE SEQUENCE counter;\n"),
        false);
    ASSERT_TRUE(made.Succeeded()) << made.Errors.toStdString();
    const QString login = QStringLiteral("tly_limited_%1").arg(QCoreApplication::applicationPid());
    auto cleanUp = [&] { adapter.Run(QString(), QStringLiteral("DROP USER IF EXISTS '%1'@'%';").arg(login), true); };
    cleanUp();
    ASSERT_TRUE(adapter
                    .Run(QString(),
                         QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'tly'; GRANT SELECT ON %2.t1 TO '%1'@'%'; "
                                        "GRANT SELECT ON %2.t2 TO '%1'@'%'; GRANT SELECT (id, name) ON %2.staff TO "
                                        "'%1'@'%'; GRANT SELECT ON %2.v1 TO '%1'@'%';")
                             .arg(login, source.Name()),
                         true)
                    .Succeeded());
    {
        auto owner = adapter.Dataset(source.Name(), false);
        dialecttest::ServerDataset limited(
            QStringLiteral("MySQL"), QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3;Password=tly")
                                         .arg(servertest::env("TLY_TEST_MY_PORT"), source.Name(), login));
        const QString upperDatabase = source.Name().toUpper();
        struct Case {
            const char* name;
            rtl::TDataSet& dataset;
            TObject object;
            QString message;
        };
        const Case cases[] = {
            {"a table of another case", **owner, {QStringLiteral("TABLE"), QStringLiteral("`T1`"), source.Name()},
             QStringLiteral("TABLE %1.`T1` not found").arg(source.Name())},
            {"a database of another case", **owner, {QStringLiteral("TABLE"), QStringLiteral("t1"), upperDatabase},
             QStringLiteral("TABLE `%1`.t1 not found").arg(upperDatabase)},
            {"a table the login may not see", *limited,
             {QStringLiteral("TABLE"), QStringLiteral("`T2`"), source.Name()},
             QStringLiteral("TABLE %1.`T2` not found").arg(source.Name())},
            {"a table the login may read two columns of", *limited,
             {QStringLiteral("TABLE"), QStringLiteral("staff"), source.Name()},
             QStringLiteral("SHOW command denied to user '%1'@'127.0.0.1' for table `%2`.`staff`")
                 .arg(login, source.Name())},
            {"a sequence asked for as a table", **owner,
             {QStringLiteral("TABLE"), QStringLiteral("counter"), source.Name()},
             QStringLiteral("TABLE %1.counter not found").arg(source.Name())},
            {"a view the login may read but not see the text of", *limited,
             {QStringLiteral("VIEW"), QStringLiteral("v1"), source.Name()},
             QStringLiteral("SHOW VIEW command denied to user '%1'@'127.0.0.1' for table `%2`.`v1`")
                 .arg(login, source.Name())},
        };
        for (const Case& c : cases)
            EXPECT_EQ(ScriptError(c.dataset, ddMYSQL, c.object), c.message) << c.name;
        // What each may see is its own.
        EXPECT_TRUE(ScriptObject(adapter, source.Name(),
                                 {QStringLiteral("TABLE"), QStringLiteral("`T2`"), source.Name()}, AllSectionsButDrop())
                        .contains(QStringLiteral(" (\r\n  b int(11)\r\n)")));
        TDDLOptions createOnly;
        createOnly.IncludeCreate = true;
        TObjectDDLRequest request;
        request.Drv = ddMYSQL;
        request.ObjectType = QStringLiteral("TABLE");
        request.SetObject(QStringLiteral("t2"), source.Name());
        request.Separator = QStringLiteral(";");
        request.Options = &createOnly;
        EXPECT_EQ(
            MySQLGetObjectDDL(*limited, request),
            QStringLiteral("-- Create table\r\nCREATE TABLE %1.t2 (\r\n  c int(11)\r\n)\r\nENGINE = InnoDB;\r\n")
                .arg(source.Name()));
    }
    cleanUp();
}

// What the server refuses reaches the caller in its words: a login that may read the
// shop but not the server's own tables gets no script of a routine or a user.
TEST(MySQLObjectDDL, ServerErrorsReachTheCaller)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const TFixtureDatabase shop(adapter, QStringLiteral("refused"), shopFixture);
    const QString reader = QStringLiteral("tly_reader_%1").arg(QCoreApplication::applicationPid());
    auto cleanUp = [&] { adapter.Run(QString(), QStringLiteral("DROP USER IF EXISTS '%1'@'%';").arg(reader), true); };
    cleanUp();
    ASSERT_TRUE(adapter
                    .Run(QString(),
                         QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'tly'; GRANT SELECT ON %2.* TO '%1'@'%';")
                             .arg(reader, shop.Name()),
                         true)
                    .Succeeded());
    {
        dialecttest::ServerDataset dataset(
            QStringLiteral("MySQL"), QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3;Password=tly")
                                         .arg(servertest::env("TLY_TEST_MY_PORT"), shop.Name(), reader));
        const std::pair<const char*, const char*> refused[] = {{"PROCEDURE", "archive"}, {"FUNCTION", "doubled"},
                                                               {"USER", "tly@%"}};
        for (const auto& [type, name] : refused) {
            const QString message =
                ScriptError(*dataset, ddMYSQL, {QLatin1String(type), QLatin1String(name), shop.Name()});
            EXPECT_TRUE(message.contains(QStringLiteral("command denied"))) << type << ": " << message.toStdString();
        }
    }
    cleanUp();
}

// A server that keeps table and database names in lower case (lower_case_table_names
// 1, as on Windows and macOS) holds L1.VW and L1.BASE as l1.vw and l1.base: every
// lookup asks for them so. A view asked for as a table stays the view, the view is
// found, and the tables keep their keys, indexes and comment.
TEST(MySQLObjectDDL, AServerThatFoldsNamesFindsThemInEveryLookup)
{
    TLY_REQUIRE_SERVER("MY_FOLD");
    TMariaDBAdapter adapter(QStringLiteral("MY_FOLD"));
    ASSERT_EQ(adapter.Query(QString(), QStringLiteral("SELECT @@lower_case_table_names")), QStringLiteral("1\n"));
    const TScratchDatabase source(adapter, QStringLiteral("fold"));
    const TClientRun made = adapter.Run(
        source.Name(),
        QStringLiteral("CREATE TABLE BASE (ID int NOT NULL AUTO_INCREMENT, Code varchar(10) NOT NULL, PRIMARY KEY (ID), "
                       "UNIQUE KEY Base_Code (Code)) COMMENT 'Base';\n"
                       "CREATE TABLE Part (ID int NOT NULL, Base_ID int, Made date, PRIMARY KEY (ID),"
                       " CONSTRAINT Part_Base FOREIGN KEY (Base_ID) REFERENCES BASE (ID) ON DELETE CASCADE);\n"
                       "CREATE INDEX Part_Made ON Part (Made);\n"
                       "CREATE VIEW VW AS SELECT ID, Code FROM BASE;\n"),
        false);
    ASSERT_TRUE(made.Succeeded()) << made.Errors.toStdString();
    const QString database = source.Name().toUpper();
    const QVector<TObject> objects{{QStringLiteral("TABLE"), QStringLiteral("BASE"), database},
                                   {QStringLiteral("TABLE"), QStringLiteral("Part"), database},
                                   {QStringLiteral("TABLE"), QStringLiteral("VW"), database}};
    for (const TLayout& layout : BothLayouts()) {
        SCOPED_TRACE(layout.Name);
        const TRoundTrip trip = RoundTrip(adapter, source.Name(), objects, layout.Options);
        ASSERT_TRUE(trip.Failure.isEmpty()) << trip.Failure.toStdString();
        EXPECT_TRUE(trip.Source == trip.Copy) << DescriptionDiff(trip.Source, trip.Copy).toStdString();
        EXPECT_TRUE(trip.Scripts.value(0).contains(QStringLiteral("PRIMARY KEY (`ID`)")))
            << trip.Scripts.value(0).toStdString();
        EXPECT_TRUE(trip.Scripts.value(2).startsWith(QStringLiteral("-- Create view\r\n")));
    }
    QStringList attributes;
    const QString asTable =
        ScriptObject(adapter, source.Name(), objects[2], AllSectionsButDrop(), &attributes);
    EXPECT_EQ(attributes, QStringList{QStringLiteral("TYPE=VIEW")});
    EXPECT_EQ(ScriptObject(adapter, source.Name(), {QStringLiteral("VIEW"), QStringLiteral("VW"), database},
                           AllSectionsButDrop()),
              asTable);
}

// A locked account is scripted locked (MariaDB keeps the lock apart from mysql.user),
// and with its grants where they are asked for: on a database, on a table's column
// with the grant option, a role and the role it takes by default. With a password put
// in, the script makes the account again under another name.
TEST(MySQLObjectDDL, ALockedAccountKeepsItsLockAndGrants)
{
    TLY_REQUIRE_SERVER("MY");
    TMariaDBAdapter adapter;
    const TScratchDatabase database(adapter, QStringLiteral("grants"));
    const qint64 pid = QCoreApplication::applicationPid();
    const QString user = QStringLiteral("tly_locked_%1").arg(pid);
    const QString copy = QStringLiteral("tly_locked_copy_%1").arg(pid);
    const QString role = QStringLiteral("tly_role_%1").arg(pid);
    auto cleanUp = [&] {
        adapter.Run(QString(),
                    QStringLiteral("DROP USER IF EXISTS '%1'@'%', '%2'@'%'; DROP ROLE IF EXISTS %3;").arg(user, copy, role),
                    true);
    };
    cleanUp();
    ASSERT_TRUE(adapter
                    .Run(database.Name(),
                         QStringLiteral("CREATE TABLE t (a int, b int); CREATE ROLE %3;\n"
                                        "CREATE USER '%1'@'%' IDENTIFIED BY 'Secret 1' ACCOUNT LOCK;\n"
                                        "GRANT SELECT ON %2.* TO '%1'@'%';\n"
                                        "GRANT INSERT (a) ON %2.t TO '%1'@'%' WITH GRANT OPTION;\n"
                                        "GRANT %3 TO '%1'@'%'; SET DEFAULT ROLE %3 FOR '%1'@'%';\n")
                             .arg(user, database.Name(), role),
                         true)
                    .Succeeded());
    const TDDLOptions options = AllSectionsButDrop();
    QStringList attributes;
    const QString script =
        scriptAs(adapter, QString(),
                 copyRequest(QStringLiteral("USER"), user + QStringLiteral("@%"), copy + QStringLiteral("@%"), QString(),
                             &options),
                 false, &attributes);
    EXPECT_EQ(attributes, (QStringList{QStringLiteral("Host=%"), QStringLiteral("Status=LOCKED")}));
    EXPECT_FALSE(script.contains(QStringLiteral("PASSWORD '"))) << script.toStdString();
    const TClientRun given = runWithPassword(script, QStringLiteral("Secret 1"));
    ASSERT_TRUE(given.Succeeded()) << given.Errors.toStdString() << script.toStdString();
    auto shown = [&](const QString& name) {
        return adapter
            .Query(QString(), QStringLiteral("SHOW CREATE USER '%1'@'%'; SHOW GRANTS FOR '%1'@'%'").arg(name))
            .replace(name, QStringLiteral("U"));
    };
    EXPECT_TRUE(shown(user).contains(QStringLiteral("ACCOUNT LOCK")));
    EXPECT_EQ(shown(copy), shown(user));
    cleanUp();
}
