// PostgreSQL object DDL scripts proven on the test command's server: objects made in a
// scratch database are scripted with every section but DROP, the scripts run in a fresh
// database through psql -v ON_ERROR_STOP=1, and pg_dump --schema-only describes both
// alike.

#include "RoundTripPostgres.h"
#include "dialects/xrUtils_PGSQL.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrIdentifierQuoting.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace roundtrip;
using dialecttest::ServerDataset;

namespace {

// A role of this process, by default one with a mixed-case name for the grants, else a
// login with the test user's password; dropped at the end.
class TReaderRole {
public:
    explicit TReaderRole(TPostgresAdapter& Adapter, const QString& Name = QStringLiteral("Tly Reader "),
                         bool Login = false)
        : adapter_(Adapter), name_(Name + QString::number(QCoreApplication::applicationPid()))
    {
        adapter_.Run(QStringLiteral("postgres"),
                     QStringLiteral("CREATE ROLE ") + quoted() +
                         (Login ? QStringLiteral(" LOGIN PASSWORD ") +
                                      SQLStringLiteral(servertest::env("TLY_TEST_PG_PASSWORD"), ddPGSQL)
                                : QStringLiteral(" NOLOGIN")),
                     true);
    }
    ~TReaderRole()
    {
        adapter_.Run(QStringLiteral("postgres"), QStringLiteral("DROP ROLE IF EXISTS ") + quoted(), true);
    }
    const QString& Name() const { return name_; }
    QString quoted() const { return u'"' + name_ + u'"'; }

private:
    TPostgresAdapter& adapter_;
    QString name_;
};

// The fixture of the table round trip; READER stands for the mixed-case role.
const char* const salesFixture = R"sql(
CREATE EXTENSION btree_gist;
CREATE SCHEMA sales;
CREATE TABLE sales.customers (id integer PRIMARY KEY, code varchar(10) NOT NULL, name text,
  CONSTRAINT customers_code_key UNIQUE (code));
CREATE TABLE sales.orders (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  customer_id integer NOT NULL,
  placed date NOT NULL,
  amount numeric(10,2) CONSTRAINT orders_amount_check CHECK (amount >= 0),
  note text,
  total numeric GENERATED ALWAYS AS (amount * 2) STORED,
  CONSTRAINT orders_customer_fk FOREIGN KEY (customer_id) REFERENCES sales.customers (id)
    ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED);
CREATE INDEX orders_lower_note ON sales.orders (lower(note));
CREATE INDEX orders_big ON sales.orders (placed) WHERE amount > 100;
CREATE INDEX orders_placed ON sales.orders (placed);
CREATE TABLE sales.rooms (room integer, during tsrange,
  CONSTRAINT rooms_no_overlap EXCLUDE USING gist (room WITH =, during WITH &&));
COMMENT ON TABLE sales.orders IS 'Orders, it''s said';
COMMENT ON COLUMN sales.orders.note IS E'Free text \\ with a backslash';
GRANT SELECT ON sales.orders TO READER;
GRANT UPDATE (note, amount) ON sales.orders TO READER WITH GRANT OPTION;
GRANT USAGE, SELECT ON SEQUENCE sales.orders_id_seq TO READER;
CREATE TABLE sales.events (id integer NOT NULL, happened date NOT NULL, region text NOT NULL,
  PRIMARY KEY (id, happened, region)) PARTITION BY RANGE (happened);
CREATE TABLE sales.events_2023 PARTITION OF sales.events
  FOR VALUES FROM ('2023-01-01') TO ('2024-01-01') PARTITION BY LIST (region);
CREATE TABLE sales.events_2023_eu PARTITION OF sales.events_2023 FOR VALUES IN ('eu');
CREATE TABLE sales.events_2023_us PARTITION OF sales.events_2023 FOR VALUES IN ('us');
CREATE TABLE sales.events_2024 PARTITION OF sales.events FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');
CREATE INDEX events_region ON sales.events (region);
CREATE TABLE sales.base_items (id integer, label text);
CREATE TABLE sales.special_items (extra integer) INHERITS (sales.base_items);
CREATE VIEW sales.big_orders AS SELECT id, amount FROM sales.orders WHERE amount > 100;
COMMENT ON VIEW sales.big_orders IS 'Big ones';
GRANT SELECT ON sales.big_orders TO READER;
CREATE FUNCTION sales.touch() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN NEW.note := coalesce(NEW.note, 'n/a'); RETURN NEW; END$$;
CREATE TRIGGER orders_touch BEFORE INSERT OR UPDATE ON sales.orders FOR EACH ROW EXECUTE FUNCTION sales.touch();
CREATE FUNCTION sales.customer_orders(p_customer integer) RETURNS TABLE(order_id bigint, order_amount numeric)
  LANGUAGE sql STABLE AS $$ SELECT id, amount FROM sales.orders WHERE customer_id = p_customer $$;
COMMENT ON FUNCTION sales.customer_orders(integer) IS 'Orders of one customer';
GRANT EXECUTE ON FUNCTION sales.customer_orders(integer) TO READER;
CREATE PROCEDURE sales.archive(p_before date) LANGUAGE plpgsql
  AS $$BEGIN DELETE FROM sales.orders WHERE placed < p_before; END$$;
CREATE AGGREGATE sales.product(numeric) (SFUNC = numeric_mul, STYPE = numeric, INITCOND = '1');
CREATE SEQUENCE sales.asc_seq INCREMENT 5 START 10 CACHE 3;
COMMENT ON SEQUENCE sales.asc_seq IS 'Ascending, it''s said';
COMMENT ON SEQUENCE sales.orders_id_seq IS 'Order numbers';
SELECT nextval('sales.asc_seq'), nextval('sales.asc_seq');
CREATE SEQUENCE sales.desc_seq INCREMENT -2 MAXVALUE 100 START 100;
SELECT nextval('sales.desc_seq'), nextval('sales.desc_seq'), nextval('sales.desc_seq');
CREATE SEQUENCE sales.unused_seq AS integer START 7;
INSERT INTO sales.customers VALUES (1, 'C1', 'Ann'), (2, 'C2', 'Bob');
INSERT INTO sales.orders (customer_id, placed, amount) VALUES (1, '2024-05-01', 150), (2, '2024-06-01', 20);
INSERT INTO sales.events VALUES (1, '2023-03-01', 'eu'), (2, '2023-04-01', 'us'), (3, '2024-02-01', 'us');
)sql";

QVector<TObject> salesObjects()
{
    auto object = [](const char* type, const char* name) {
        return TObject{QLatin1String(type), QLatin1String(name), QStringLiteral("sales")};
    };
    return {
        TObject{QStringLiteral("EXTENSION"), QStringLiteral("btree_gist"), QString()},
        // An identity's sequence scripted before its table: its grants come with the table.
        object("SEQUENCE", "orders_id_seq"),
        object("SEQUENCE", "asc_seq"),
        object("SEQUENCE", "desc_seq"),
        object("SEQUENCE", "unused_seq"),
        object("TABLE", "customers"),
        object("TABLE", "orders"),
        object("TABLE", "rooms"),
        object("TABLE", "events"),
        object("TABLE", "base_items"),
        object("TABLE", "special_items"),
        object("TABLE", "big_orders"),
        object("FUNCTION", "touch"),
        object("TRIGGER", "orders_touch"),
        object("FUNCTION", "customer_orders"),
        object("PROCEDURE", "archive"),
        object("AGGREGATE", "product"),
    };
}

void expectSameDescriptions(const TRoundTrip& trip)
{
    ASSERT_TRUE(trip.Failure.isEmpty()) << trip.Failure.toStdString();
    EXPECT_FALSE(trip.Source.isEmpty());
    EXPECT_TRUE(trip.Source == trip.Copy) << DescriptionDiff(trip.Source, trip.Copy).toStdString();
}

} // namespace

TEST(PostgresObjectDDL, TablesViewsRoutinesAndSequencesRoundTrip)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TReaderRole reader(adapter);
    const TScratchDatabase source(adapter, QStringLiteral("sales"));
    const TClientRun fixture =
        adapter.Run(source.Name(), QString::fromUtf8(salesFixture).replace(QStringLiteral("READER"), reader.quoted()),
                    false);
    ASSERT_TRUE(fixture.Succeeded()) << fixture.Errors.toStdString();

    for (const bool inlineConstraints : {false, true}) {
        SCOPED_TRACE(inlineConstraints ? "constraints inside CREATE TABLE" : "constraints in sections");
        TDDLOptions options = AllSectionsButDrop();
        options.InlineConstraints = inlineConstraints;
        TRoundTripSetup setup{QStringLiteral("CREATE SCHEMA sales;"), {}, {}};
        setup.AfterRun = [&](const QString& copy) {
            // The sequences go on where the source's would: ascending, descending, unused.
            for (const char* sequence : {"sales.asc_seq", "sales.desc_seq", "sales.unused_seq"}) {
                const QString next = QStringLiteral("SELECT nextval('%1')").arg(QLatin1String(sequence));
                EXPECT_EQ(adapter.Query(copy, next), adapter.Query(source.Name(), next)) << sequence;
            }
            // The grants as the information schema lists them.
            for (const char* view : {"table_privileges", "column_privileges"}) {
                const QString sql =
                    QStringLiteral("SELECT grantor, grantee, table_name, %1privilege_type, is_grantable FROM "
                                   "information_schema.%2 WHERE table_schema = 'sales' ORDER BY 1, 2, 3, 4, 5")
                        .arg(QLatin1String(view == std::string_view("column_privileges") ? "column_name, " : ""),
                             QLatin1String(view));
                const QString expected = adapter.Query(source.Name(), sql);
                EXPECT_TRUE(expected.contains(reader.Name()));
                EXPECT_EQ(adapter.Query(copy, sql), expected) << view;
            }
        };
        expectSameDescriptions(RoundTrip(adapter, source.Name(), salesObjects(), options, setup));
    }
}

namespace {

QString scriptAs(TPostgresAdapter& adapter, const QString& database, TObjectDDLRequest request, bool privileged,
                 QStringList* attributes = nullptr)
{
    auto dataset = adapter.Dataset(database, privileged);
    rtl::TStringList lines;
    request.Attributes = &lines;
    const QString script = PGGenerateObjectDDL(**dataset, request);
    if (attributes)
        *attributes = lines.ToQStringList();
    return script;
}

// A dataset of a login of the test's own on the database.
std::unique_ptr<ServerDataset> loginDataset(const QString& database, const QString& login)
{
    return std::make_unique<ServerDataset>(
        QStringLiteral("PG"), QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3;Password=%4")
                                  .arg(servertest::env("TLY_TEST_PG_PORT"), database, login,
                                       servertest::env("TLY_TEST_PG_PASSWORD")));
}

TObjectDDLRequest copyRequest(const QString& type, const QString& source, const QString& target,
                                const QString& schema, const TDDLOptions* options)
{
    TObjectDDLRequest request;
    request.ObjectType = type;
    request.SourceName = schema + u'.' + source;
    request.SourceSchema = schema;
    request.TargetName = schema + u'.' + target;
    request.TargetSchema = schema;
    request.Separator = QStringLiteral(";");
    request.Options = options;
    return request;
}

} // namespace

// A table scripted under another name runs beside its original: constraint and index
// names come from the target within 63 characters and unique, the rows are copied
// (generated and always-identity columns included), partitions get numbered names.
TEST(PostgresObjectDDL, CopiesUnderNewNamesRunBesideTheOriginal)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TReaderRole reader(adapter);
    const TScratchDatabase source(adapter, QStringLiteral("copies"));
    ASSERT_TRUE(adapter
                    .Run(source.Name(),
                         QString::fromUtf8(salesFixture).replace(QStringLiteral("READER"), reader.quoted()), false)
                    .Succeeded());
    const TDDLOptions options = AllSectionsButDrop();
    const QString longName = QStringLiteral("customers_with_a_name_that_reaches_the_limit_of_identifiers_x");
    ASSERT_EQ(longName.size(), 61);
    struct Copy {
        const char* source;
        QString target;
    };
    const Copy copies[] = {{"customers", longName}, {"orders", QStringLiteral("orders_copy")},
                           {"events", QStringLiteral("events_copy")}, {"rooms", QStringLiteral("Rooms Copy")}};
    for (const Copy& copy : copies) {
        const QString script = scriptAs(
            adapter, source.Name(),
            copyRequest(QStringLiteral("TABLE"), QLatin1String(copy.source), copy.target, QStringLiteral("sales"), &options),
            false);
        EXPECT_TRUE(script.contains(QStringLiteral("-- Copy table data"))) << copy.source;
        const TClientRun run = adapter.Run(source.Name(), script, false);
        EXPECT_TRUE(run.Succeeded()) << run.Errors.toStdString() << script.toStdString();
        const QString count = QStringLiteral("SELECT count(*) FROM sales.%1");
        EXPECT_EQ(adapter.Query(source.Name(), count.arg(PGQuoteName(copy.target, {}, true))),
                  adapter.Query(source.Name(), count.arg(QLatin1String(copy.source))))
            << copy.source;
    }
    // Names made from the targets: within 63 characters, told apart where they meet.
    const QString names = adapter.Query(
        source.Name(), QStringLiteral("SELECT conname FROM pg_constraint WHERE conrelid::regclass::text ILIKE '%copy%' OR "
                                      "conrelid::regclass::text LIKE '%limit%' UNION ALL SELECT relname FROM pg_class "
                                      "WHERE relkind IN ('i', 'I') AND (relname ILIKE '%copy%' OR relname LIKE '%limit%') "
                                      "ORDER BY 1"));
    for (const QString& name : names.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_LE(name.size(), 63) << name.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("orders_copy_placed_idx\n")));
    EXPECT_TRUE(names.contains(QStringLiteral("orders_copy_placed_idx1\n")));
    EXPECT_TRUE(names.contains(QStringLiteral("orders_copy_pkey\n")));
    EXPECT_TRUE(names.contains(QStringLiteral("orders_copy_customer_id_fkey\n")));
    EXPECT_TRUE(names.contains(longName.left(58) + QStringLiteral("_pkey\n")));
    EXPECT_TRUE(names.contains(QStringLiteral("Rooms Copy_room_during_exclude\n")));
    EXPECT_EQ(adapter.Query(source.Name(), QStringLiteral("SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class "
                                                          "WHERE relname LIKE 'events_copy%' AND relkind IN ('r', 'p')")),
              QStringLiteral("events_copy,events_copy_1,events_copy_1_1,events_copy_1_2,events_copy_2\n"));
}

// Foreign servers with their user mappings, foreign tables, an extension and a
// publication: read and replayed by the superuser; a password never reaches a script.
TEST(PostgresObjectDDL, ForeignServersExtensionsAndPublicationsRoundTrip)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TScratchDatabase source(adapter, QStringLiteral("remote"));
    const TClientRun fixture = adapter.Run(source.Name(), QStringLiteral(R"sql(
CREATE EXTENSION postgres_fdw;
CREATE SERVER "Remote Books" FOREIGN DATA WRAPPER postgres_fdw OPTIONS (host 'localhost', dbname 'it''s', port '5432');
CREATE USER MAPPING FOR tly SERVER "Remote Books" OPTIONS (user 'reader', password 'secret');
CREATE USER MAPPING FOR PUBLIC SERVER "Remote Books" OPTIONS (user 'guest');
GRANT USAGE ON FOREIGN SERVER "Remote Books" TO tly;
CREATE TABLE public.books (id integer PRIMARY KEY, title text);
CREATE FOREIGN TABLE public.remote_books (id integer, title text) SERVER "Remote Books"
  OPTIONS (schema_name 'public', table_name 'books');
COMMENT ON FOREIGN TABLE public.remote_books IS 'Books far away';
CREATE PUBLICATION "Book Feed" FOR TABLE public.books WITH (publish = 'insert,update');
)sql"), true);
    ASSERT_TRUE(fixture.Succeeded()) << fixture.Errors.toStdString();
    const QVector<TObject> objects{
        {QStringLiteral("EXTENSION"), QStringLiteral("postgres_fdw"), QString(), true},
        {QStringLiteral("DATABASE LINK"), QStringLiteral("Remote Books"), QString(), true},
        {QStringLiteral("TABLE"), QStringLiteral("books"), QStringLiteral("public"), true},
        {QStringLiteral("TABLE"), QStringLiteral("remote_books"), QStringLiteral("public"), true},
        {QStringLiteral("PUBLICATION"), QStringLiteral("Book Feed"), QString(), true},
    };
    TRoundTripSetup setup;
    setup.Renames.insert(QStringLiteral("password '********'"), QStringLiteral("password 'secret'"));
    const TRoundTrip trip = RoundTrip(adapter, source.Name(), objects, AllSectionsButDrop(), setup);
    expectSameDescriptions(trip);
    const QString server = trip.Scripts.value(1);
    EXPECT_TRUE(server.contains(QStringLiteral("    password '********'"))) << server.toStdString();
    EXPECT_FALSE(server.contains(QStringLiteral("secret")));
    EXPECT_TRUE(server.contains(QStringLiteral("    dbname 'it''s'")));
    EXPECT_TRUE(trip.Scripts.value(3).contains(QStringLiteral("CREATE FOREIGN TABLE public.remote_books")));
    EXPECT_TRUE(trip.Scripts.value(3).contains(QStringLiteral("-- Cannot copy data into foreign table!")) ||
                !trip.Scripts.value(3).contains(QStringLiteral("INSERT")));
}

// A user and a role scripted under new names: unedited, the user's script stops at its
// password placeholder; given one it runs, and the copies hold what the originals hold.
TEST(PostgresObjectDDL, RolesAndUsersMatchTheirOriginals)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const qint64 pid = QCoreApplication::applicationPid();
    const QString user = QStringLiteral("tly_user_%1").arg(pid);
    const QString copy = QStringLiteral("tly_copy_%1").arg(pid);
    const QString owner = QStringLiteral("Tly Owner %1").arg(pid);
    const QString roleCopy = QStringLiteral("Tly Owner Copy %1").arg(pid);
    const QString quotedOwner = u'"' + owner + u'"';
    auto cleanUp = [&] {
        adapter.Run(QStringLiteral("postgres"),
                    QStringLiteral("DROP ROLE IF EXISTS %1, %2, \"%3\", %4;").arg(copy, user, roleCopy, quotedOwner), true);
    };
    cleanUp();
    ASSERT_TRUE(adapter
                    .Run(QStringLiteral("postgres"),
                         QStringLiteral("CREATE ROLE %1 NOLOGIN CREATEDB; CREATE ROLE %2 LOGIN PASSWORD 'pw' CONNECTION "
                                        "LIMIT 3 VALID UNTIL '2031-01-01 00:00:00+00'; ALTER ROLE %2 SET work_mem = "
                                        "'64MB'; ALTER ROLE %2 SET search_path = public, sales; ALTER ROLE %2 SET jit "
                                        "= off; GRANT %1 TO %2 WITH ADMIN OPTION;")
                             .arg(quotedOwner, user),
                         true)
                    .Succeeded());
    {
        const TScratchDatabase database(adapter, QStringLiteral("roles"));
        ASSERT_TRUE(adapter
                        .Run(database.Name(),
                             QStringLiteral("CREATE SCHEMA sales; CREATE TABLE sales.t (a integer, b text); "
                                            "CREATE FUNCTION sales.f(x integer[]) RETURNS integer LANGUAGE sql AS "
                                            "'SELECT 1'; GRANT SELECT ON sales.t TO %1; GRANT UPDATE (b) ON sales.t TO "
                                            "%1; GRANT USAGE ON SCHEMA sales TO %1; GRANT EXECUTE ON FUNCTION "
                                            "sales.f(integer[]) TO %1; ALTER DEFAULT PRIVILEGES FOR ROLE tly IN "
                                            "SCHEMA sales GRANT SELECT, TRUNCATE ON TABLES TO %1;")
                                 .arg(user),
                             true)
                        .Succeeded());
        TDDLOptions options = AllSectionsButDrop();
        TObjectDDLRequest request;
        request.ObjectType = QStringLiteral("USER");
        request.SourceName = user;
        request.TargetName = copy;
        request.Separator = QStringLiteral(";");
        request.Options = &options;
        QStringList attributes;
        const QString script = scriptAs(adapter, database.Name(), request, true, &attributes);
        EXPECT_TRUE(script.contains(QStringLiteral("\r\n  PASSWORD :PASSWORD\r\n"))) << script.toStdString();
        EXPECT_TRUE(script.contains(QStringLiteral("GRANT SELECT, TRUNCATE ON TABLES TO ") + copy));
        EXPECT_TRUE(attributes.contains(QStringLiteral("CONNECTION LIMIT=3")));
        EXPECT_TRUE(attributes.contains(QStringLiteral("work_mem=64MB")));

        const TClientRun unedited = adapter.Run(database.Name(), script, true);
        EXPECT_FALSE(unedited.Succeeded());
        EXPECT_TRUE(unedited.Errors.contains(QStringLiteral(":PASSWORD"))) << unedited.Errors.toStdString();
        EXPECT_EQ(adapter.Query(database.Name(), QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(copy)),
                  QStringLiteral("0\n"));
        const TClientRun given = adapter.Run(database.Name(), script, true,
                                             {QStringLiteral("-v"), QStringLiteral("PASSWORD='Secret 1'")});
        ASSERT_TRUE(given.Succeeded()) << given.Errors.toStdString() << script.toStdString();

        request.ObjectType = QStringLiteral("ROLE");
        request.SourceName = owner;
        request.TargetName = roleCopy;
        const QString roleScript = scriptAs(adapter, database.Name(), request, true);
        EXPECT_FALSE(roleScript.contains(QStringLiteral("PASSWORD")));
        const TClientRun role = adapter.Run(database.Name(), roleScript, true);
        EXPECT_TRUE(role.Succeeded()) << role.Errors.toStdString() << roleScript.toStdString();

        // What the server says of each copy is what it says of its original.
        auto linesOf = [](const QString& text, const QString& name) {
            QStringList lines;
            for (const QString& line : text.split(u'\n'))
                if (line.contains(name))
                    lines << line;
            lines.sort();
            return lines.join(u'\n');
        };
        const QString roles =
            RunClient(QStringLiteral("pg_dumpall"),
                      adapter.connection(TPostgresAdapter::superuser())
                          << QStringLiteral("--roles-only") << QStringLiteral("--no-role-passwords"))
                .Output;
        EXPECT_EQ(linesOf(roles, copy).replace(copy, user), linesOf(roles, user));
        EXPECT_EQ(linesOf(roles, roleCopy).replace(roleCopy, owner), linesOf(roles, owner));
        const QString dump = adapter.Describe(database.Name());
        EXPECT_FALSE(linesOf(dump, user).isEmpty());
        EXPECT_EQ(linesOf(dump, copy).replace(copy, user), linesOf(dump, user));
        // The account logs in with the password it was given.
        const TClientRun login =
            RunClient(QStringLiteral("env"), {QStringLiteral("PGPASSWORD=Secret 1"), QStringLiteral("psql"),
                                              QStringLiteral("-X"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                                              QStringLiteral("-p"), servertest::env("TLY_TEST_PG_PORT"),
                                              QStringLiteral("-U"), copy, QStringLiteral("-d"), database.Name(),
                                              QStringLiteral("-Atc"), QStringLiteral("SELECT current_user")});
        EXPECT_EQ(login.Output, copy + u'\n') << login.Errors.toStdString();
    }
    cleanUp();
}

// A role's grants on routines and its default privileges of every kind: the script of
// a login that neither gave nor got them equals the owner's, and run under another
// name into a database holding the same objects it grants the copy what the original
// holds, as pg_dump shows it.
TEST(PostgresObjectDDL, RoleGrantsAreWholeWhoeverReadsThem)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TReaderRole granted(adapter, QStringLiteral("tly_granted_"));
    const TReaderRole limited(adapter, QStringLiteral("tly_limited_"), true);
    const QString copyName = QStringLiteral("tly_granted_copy_%1").arg(QCoreApplication::applicationPid());
    auto dropCopy = [&] {
        adapter.Run(QStringLiteral("postgres"), QStringLiteral("DROP ROLE IF EXISTS ") + copyName, true);
    };
    dropCopy();
    const QString objects = QStringLiteral(
        "CREATE SCHEMA s; CREATE FUNCTION s.fa(integer) RETURNS integer LANGUAGE sql AS 'SELECT 1'; "
        "CREATE PROCEDURE s.pr() LANGUAGE sql AS 'SELECT 1';");
    const QString grants = QStringLiteral(
        "GRANT EXECUTE ON FUNCTION s.fa(integer) TO ROLE; GRANT EXECUTE ON PROCEDURE s.pr() TO ROLE WITH GRANT OPTION; "
        "ALTER DEFAULT PRIVILEGES IN SCHEMA s GRANT SELECT, INSERT ON TABLES TO ROLE; "
        "ALTER DEFAULT PRIVILEGES IN SCHEMA s GRANT USAGE ON SEQUENCES TO ROLE WITH GRANT OPTION; "
        "ALTER DEFAULT PRIVILEGES IN SCHEMA s GRANT SELECT ON SEQUENCES TO ROLE; "
        "ALTER DEFAULT PRIVILEGES IN SCHEMA s GRANT EXECUTE ON FUNCTIONS TO ROLE; "
        "ALTER DEFAULT PRIVILEGES GRANT EXECUTE ON FUNCTIONS TO ROLE; "
        "ALTER DEFAULT PRIVILEGES IN SCHEMA s GRANT USAGE ON TYPES TO ROLE; "
        "ALTER DEFAULT PRIVILEGES GRANT USAGE, CREATE ON SCHEMAS TO ROLE;");
    {
        const TScratchDatabase source(adapter, QStringLiteral("grants"));
        const TClientRun made =
            adapter.Run(source.Name(), objects + QString(grants).replace(QStringLiteral("ROLE"), granted.Name()),
                        false);
        ASSERT_TRUE(made.Succeeded()) << made.Errors.toStdString();
        const TDDLOptions options = AllSectionsButDrop();
        TObjectDDLRequest request;
        request.Drv = ddPGSQL;
        request.ObjectType = QStringLiteral("ROLE");
        request.SourceName = granted.Name();
        request.TargetName = copyName;
        request.Separator = QStringLiteral(";");
        request.Options = &options;
        const QString owners = scriptAs(adapter, source.Name(), request, false);
        EXPECT_EQ(PGGenerateObjectDDL(**loginDataset(source.Name(), limited.Name()), request), owners);
        for (const char* line :
             {"GRANT execute ON ROUTINE s.fa(integer) TO ", "GRANT execute ON ROUTINE s.pr() TO ",
              "ALTER DEFAULT PRIVILEGES FOR ROLE tly GRANT USAGE, CREATE ON SCHEMAS TO ",
              "ALTER DEFAULT PRIVILEGES FOR ROLE tly IN SCHEMA s GRANT USAGE ON TYPES TO "})
            EXPECT_TRUE(owners.contains(QLatin1String(line) + copyName)) << line << "\n" << owners.toStdString();

        const TScratchDatabase copy(adapter, QStringLiteral("grants"));
        ASSERT_TRUE(adapter.Run(copy.Name(), objects, false).Succeeded());
        const TClientRun run = adapter.Run(copy.Name(), owners, true);
        ASSERT_TRUE(run.Succeeded()) << run.Errors.toStdString() << owners.toStdString();
        const QString expected = adapter.Describe(source.Name());
        const QString copied = adapter.Describe(copy.Name()).replace(copyName, granted.Name());
        EXPECT_TRUE(expected.contains(
            QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE tly IN SCHEMA s GRANT ALL ON TYPES")))
            << expected.toStdString();
        EXPECT_TRUE(copied == expected) << DescriptionDiff(expected, copied).toStdString();
    }
    dropCopy();
}

namespace {

// A throw-away cluster started as the test command starts its own, stopped and removed
// at the end.
class TSecondCluster {
public:
    TSecondCluster()
        : dir_(QFileInfo(servertest::env("TLY_TEST_PG_SOCKET_DIR")).absolutePath() +
               QStringLiteral("/pg-second-%1").arg(QCoreApplication::applicationPid()))
    {
        const TClientRun run = RunClient(QStringLiteral("bash"), {QStringLiteral("-c"), script("start_pg_cluster")});
        port_ = run.Output.trimmed();
    }
    ~TSecondCluster()
    {
        RunClient(QStringLiteral("bash"), {QStringLiteral("-c"), script("stop_pg_cluster") +
                                                                     QStringLiteral(" && rm -rf ") + dir_ +
                                                                     QStringLiteral(" ") + dir_ + QStringLiteral("-init.log")});
    }
    const QString& Dir() const { return dir_; }
    const QString& Port() const { return port_; }

private:
    QString script(const char* function) const
    {
        return QStringLiteral("source %1 && %2 %3")
            .arg(tlytest::sourcePath(QStringLiteral("scripts/servers.sh")), QLatin1String(function), dir_);
    }
    QString dir_;
    QString port_;
};

// A scratch database that runs statements of its own before it is dropped.
class TTidiedDatabase {
public:
    TTidiedDatabase(TPostgresAdapter& Adapter, const QString& Hint, const char* Tidying)
        : adapter_(Adapter), database_(Adapter, Hint), tidying_(QString::fromUtf8(Tidying))
    {
    }
    ~TTidiedDatabase() { adapter_.Run(database_.Name(), tidying_, true); }
    TTidiedDatabase(const TTidiedDatabase&) = delete;
    TTidiedDatabase& operator=(const TTidiedDatabase&) = delete;
    const QString& Name() const { return database_.Name(); }

private:
    TPostgresAdapter& adapter_;
    TScratchDatabase database_;
    QString tidying_;
};

// A database that holds a subscription cannot be dropped. Each is parted from its slot
// first, which dropping it would drop on its publisher (a copy names its source's) or
// fail to reach; the publisher's database drops what slots are left.
const char* const dropSubscriptions =
    "DO $$DECLARE s record; BEGIN FOR s IN SELECT quote_ident(subname) AS name FROM pg_subscription WHERE subdbid = "
    "(SELECT oid FROM pg_database WHERE datname = current_database()) LOOP EXECUTE 'ALTER SUBSCRIPTION ' || s.name "
    "|| ' DISABLE'; EXECUTE 'ALTER SUBSCRIPTION ' || s.name || ' SET (slot_name = NONE)'; EXECUTE 'DROP "
    "SUBSCRIPTION ' || s.name; END LOOP; END$$;";

// A database that has replication slots cannot be dropped. A slot whose subscriber has
// just stopped is held by its sender a moment longer, and is waited for.
const char* const dropSlots =
    "DO $$BEGIN FOR i IN 1..600 LOOP EXIT WHEN NOT EXISTS (SELECT 1 FROM pg_replication_slots WHERE database = "
    "current_database() AND active); PERFORM pg_sleep(0.1); END LOOP; END$$;\nSELECT "
    "pg_drop_replication_slot(slot_name) FROM pg_replication_slots WHERE database = current_database();";

// A scratch database whose subscriptions go with it.
struct TSubscriberDatabase : TTidiedDatabase {
    TSubscriberDatabase(TPostgresAdapter& Adapter, const QString& Hint)
        : TTidiedDatabase(Adapter, Hint, dropSubscriptions)
    {
    }
};

// A scratch database that publishes, whose replication slots go with it.
struct TPublisherDatabase : TTidiedDatabase {
    explicit TPublisherDatabase(TPostgresAdapter& Adapter)
        : TTidiedDatabase(Adapter, QStringLiteral("publisher"), dropSlots)
    {
    }
};

} // namespace

// A subscription to a publication of a second cluster: read by the superuser, its
// connection's password masked, and replayed in a fresh database; one of the same name
// without a slot, in another database, replayed in the publisher's cluster.
TEST(PostgresObjectDDL, SubscriptionToASecondCluster)
{
    TLY_REQUIRE_SERVER("PG");
    const TSecondCluster publisher;
    ASSERT_FALSE(publisher.Port().isEmpty());
    TPostgresAdapter remote(publisher.Dir(), publisher.Port());
    ASSERT_TRUE(remote
                    .Run(QStringLiteral("postgres"),
                         QStringLiteral("CREATE TABLE books (id integer PRIMARY KEY, title text); CREATE PUBLICATION "
                                        "book_feed FOR TABLE books;"),
                         true)
                    .Succeeded());
    TPostgresAdapter adapter;
    const QString slot = QStringLiteral("tly_slot_%1").arg(QCoreApplication::applicationPid());
    const QString table = QStringLiteral("CREATE TABLE books (id integer PRIMARY KEY, title text);");
    const QString subscription = QStringLiteral(
        "CREATE SUBSCRIPTION \"Book Sub\" CONNECTION 'host=%1 port=%2 dbname=postgres user=postgres password=notused' "
        "PUBLICATION book_feed WITH (%3);");
    // Another database of the cluster holds a subscription of the same name, one
    // without a slot: each database's is its own.
    const TSubscriberDatabase slotless(adapter, QStringLiteral("slotless"));
    ASSERT_TRUE(adapter
                    .Run(slotless.Name(),
                         table + subscription.arg(publisher.Dir(), publisher.Port(),
                                                  QStringLiteral("slot_name = NONE, enabled = false, create_slot = "
                                                                 "false")),
                         true)
                    .Succeeded());
    QString source, script;
    {
        const TSubscriberDatabase subscriber(adapter, QStringLiteral("subscriber"));
        const TClientRun fixture = adapter.Run(
            subscriber.Name(),
            table + subscription.arg(publisher.Dir(), publisher.Port(),
                                     QStringLiteral("slot_name = '%1', synchronous_commit = 'off'").arg(slot)),
            true);
        ASSERT_TRUE(fixture.Succeeded()) << fixture.Errors.toStdString();
        QStringList attributes;
        script = ScriptObject(adapter, subscriber.Name(),
                              {QStringLiteral("SUBSCRIPTION"), QStringLiteral("Book Sub"), QString(), true},
                              AllSectionsButDrop(), &attributes);
        EXPECT_TRUE(script.contains(QStringLiteral("password=********'"))) << script.toStdString();
        EXPECT_FALSE(script.contains(QStringLiteral("notused")));
        EXPECT_TRUE(attributes.contains(QStringLiteral("SLOT_NAME=") + slot)) << script.toStdString();
        // The report's own login may not read a connection string: the server's refusal
        // reaches the caller, in its words.
        const QString refused = ScriptError(
            adapter, subscriber.Name(), {QStringLiteral("SUBSCRIPTION"), QStringLiteral("Book Sub"), QString(), false});
        EXPECT_TRUE(refused.contains(QStringLiteral("permission denied for table pg_subscription")))
            << refused.toStdString();
        source = adapter.Describe(subscriber.Name());
        ASSERT_TRUE(adapter.Run(subscriber.Name(), QStringLiteral("DROP SUBSCRIPTION \"Book Sub\";"), true).Succeeded());
    }
    {
        const TSubscriberDatabase copy(adapter, QStringLiteral("subscriber"));
        const TClientRun run = adapter.Run(copy.Name(), table + script, true);
        ASSERT_TRUE(run.Succeeded()) << run.Errors.toStdString() << script.toStdString();
        const QString copied = adapter.Describe(copy.Name()).replace(QStringLiteral("password=********"),
                                                                     QStringLiteral("password=notused"));
        EXPECT_TRUE(copied == source) << DescriptionDiff(source, copied).toStdString();
    }

    // The one without a slot runs into an empty database of another cluster, the
    // publisher's.
    const QString slotlessScript = ScriptObject(
        adapter, slotless.Name(), {QStringLiteral("SUBSCRIPTION"), QStringLiteral("Book Sub"), QString(), true},
        AllSectionsButDrop());
    ASSERT_TRUE(remote.Run(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE ") + TPostgresAdapter::user(), true)
                    .Succeeded());
    const TSubscriberDatabase copy(remote, QStringLiteral("slotless"));
    const TClientRun run = remote.Run(copy.Name(), table + slotlessScript, true);
    ASSERT_TRUE(run.Succeeded()) << run.Errors.toStdString() << slotlessScript.toStdString();
    const QString expected = adapter.Describe(slotless.Name());
    const QString copied = remote.Describe(copy.Name()).replace(QStringLiteral("password=********"),
                                                                QStringLiteral("password=notused"));
    EXPECT_TRUE(expected.contains(QStringLiteral("slot_name = NONE"))) << expected.toStdString();
    EXPECT_TRUE(copied == expected) << DescriptionDiff(expected, copied).toStdString();
}

// Subscriptions to a publisher in the test command's own cluster: a working one, its
// slot made first (one that CREATE SUBSCRIPTION made in its own cluster would wait for
// the transaction making it), one made without connecting, one whose connection
// names a port nobody listens on, and one made without connecting whose name, which
// the server takes as its slot's unchecked, is no slot name. Each script runs into a copy cluster, and those with
// their DROP once more over their copies, and reaches no other server: the copy holds
// the source's options, disabled, and the publisher has no new slot. Given its password
// and a slot of its own, then enabled and refreshed, the working one's copy gets the
// publisher's rows beside its source.
TEST(PostgresObjectDDL, SubscriptionScriptsReachNoOtherServer)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TPublisherDatabase publisher(adapter);
    const QString table = QStringLiteral("CREATE TABLE books (id integer PRIMARY KEY, title text);\n");
    ASSERT_TRUE(adapter
                    .Run(publisher.Name(),
                         table + QStringLiteral("CREATE PUBLICATION book_feed FOR TABLE books; INSERT INTO books "
                                                "VALUES (1, 'first');"),
                         true)
                    .Succeeded());
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString liveSlot = QStringLiteral("tly_live_") + pid;
    ASSERT_EQ(adapter.Query(publisher.Name(),
                            QStringLiteral("SELECT slot_name FROM pg_create_logical_replication_slot('%1', 'pgoutput')")
                                .arg(liveSlot))
                  .trimmed(),
              liveSlot);
    const QString connection = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=secret")
                                   .arg(servertest::env("TLY_TEST_PG_SOCKET_DIR"), servertest::env("TLY_TEST_PG_PORT"),
                                        publisher.Name(), TPostgresAdapter::superuser());
    const TSubscriberDatabase source(adapter, QStringLiteral("subscriber"));
    const TClientRun subscribed = adapter.Run(
        source.Name(),
        table + QStringLiteral("CREATE SUBSCRIPTION live CONNECTION '%1' PUBLICATION book_feed WITH (create_slot = "
                               "false, slot_name = '%2', copy_data = false, binary = true, synchronous_commit = "
                               "'remote_apply');\n"
                               "CREATE SUBSCRIPTION unconnected CONNECTION '%1' PUBLICATION book_feed WITH (connect = "
                               "false, slot_name = 'tly_unconnected_%3', streaming = true, disable_on_error = true);\n"
                               "CREATE SUBSCRIPTION nowhere CONNECTION 'host=127.0.0.1 port=1 dbname=shop user=nobody "
                               "password=secret' PUBLICATION book_feed WITH (connect = false, slot_name = NONE, "
                               "two_phase = true);\n"
                               "CREATE SUBSCRIPTION \"MySub\" CONNECTION '%1' PUBLICATION book_feed WITH (connect = "
                               "false);")
                    .arg(connection, liveSlot, pid),
        true);
    ASSERT_TRUE(subscribed.Succeeded()) << subscribed.Errors.toStdString();
    const QString publisherSlots =
        QStringLiteral("SELECT slot_name FROM pg_replication_slots WHERE database = '%1' ORDER BY 1")
            .arg(publisher.Name());
    const QString slotsBefore = adapter.Query(publisher.Name(), publisherSlots);
    ASSERT_EQ(slotsBefore, liveSlot + u'\n');
    // Everything a subscription holds but whether it is enabled, its password left out.
    const QString options = QStringLiteral(
        "SELECT subname, subbinary, substream, subtwophasestate, subdisableonerr, subslotname, subsynccommit, "
        "subpublications, regexp_replace(subconninfo, 'password=\\S+', 'password=?') FROM pg_subscription WHERE "
        "subdbid = (SELECT oid FROM pg_database WHERE datname = current_database()) ORDER BY 1");
    const QString enabled = QStringLiteral(
        "SELECT string_agg(subname || '=' || subenabled, ' ' ORDER BY subname) FROM pg_subscription WHERE subdbid = "
        "(SELECT oid FROM pg_database WHERE datname = current_database())");
    ASSERT_EQ(adapter.Query(source.Name(), enabled),
              QStringLiteral("MySub=false live=true nowhere=false unconnected=false\n"));

    TDDLOptions withDrop = AllSectionsButDrop();
    withDrop.IncludeDrop = withDrop.IfExists = true;
    const TSecondCluster copyCluster;
    ASSERT_FALSE(copyCluster.Port().isEmpty());
    TPostgresAdapter copies(copyCluster.Dir(), copyCluster.Port());
    const QString copy = QStringLiteral("postgres");
    ASSERT_TRUE(copies.Run(copy, table, true).Succeeded());
    for (const char* name : {"live", "unconnected", "nowhere", "MySub"}) {
        QStringList attributes;
        const QString script = ScriptObject(
            adapter, source.Name(), {QStringLiteral("SUBSCRIPTION"), QLatin1String(name), QString(), true}, withDrop,
            &attributes);
        EXPECT_TRUE(script.contains(QStringLiteral("\r\n    connect = false,\r\n"))) << script.toStdString();
        for (const char* implied : {"enabled", "create_slot", "copy_data"})
            EXPECT_FALSE(script.contains(QLatin1String(implied) + QStringLiteral(" ="))) << script.toStdString();
        const bool live = qstrcmp(name, "live") == 0;
        // A slot named as its subscription is the server's to name: "MySub" is no
        // slot name that slot_name takes.
        EXPECT_EQ(script.contains(QStringLiteral("\r\n    slot_name = ")), qstrcmp(name, "MySub") != 0)
            << script.toStdString();
        EXPECT_TRUE(attributes.contains(QStringLiteral("ENABLED=") +
                                        (live ? QStringLiteral("True") : QStringLiteral("False"))))
            << name;
        EXPECT_EQ(script.contains(QStringLiteral("--ALTER SUBSCRIPTION \"%1\" ENABLE;\r\n").arg(QLatin1String(name))),
                  live)
            << script.toStdString();
        // Run again, the DROP meets the copy; the working one's copy names the source's
        // slot, which its sender holds.
        for (int run = 0; run < (live ? 1 : 2); ++run) {
            const TClientRun ran = copies.Run(copy, script, true);
            ASSERT_TRUE(ran.Succeeded()) << name << ' ' << run << ran.Errors.toStdString() << script.toStdString();
        }
    }
    EXPECT_EQ(adapter.Query(publisher.Name(), publisherSlots), slotsBefore);
    EXPECT_EQ(copies.Query(copy, options), adapter.Query(source.Name(), options));
    EXPECT_EQ(copies.Query(copy, enabled), QStringLiteral("MySub=false live=false nowhere=false unconnected=false\n"));
    const QString expected = adapter.Describe(source.Name());
    const QString copied =
        copies.Describe(copy).replace(QStringLiteral("password=********"), QStringLiteral("password=secret"));
    EXPECT_TRUE(copied == expected) << DescriptionDiff(expected, copied).toStdString();

    // By hand: the password, a slot of the copy's own on the publisher, then ENABLE and
    // REFRESH PUBLICATION; a row the publisher takes then reaches the copy and the source.
    const QString copySlot = QStringLiteral("tly_copy_") + pid;
    adapter.Query(publisher.Name(),
                  QStringLiteral("SELECT pg_create_logical_replication_slot('%1', 'pgoutput')").arg(copySlot));
    const TClientRun enabledByHand = copies.Run(
        copy,
        QStringLiteral("ALTER SUBSCRIPTION live CONNECTION '%1';\nALTER SUBSCRIPTION live SET (slot_name = '%2');\n"
                       "ALTER SUBSCRIPTION live ENABLE;\nALTER SUBSCRIPTION live REFRESH PUBLICATION;")
            .arg(connection, copySlot),
        true);
    ASSERT_TRUE(enabledByHand.Succeeded()) << enabledByHand.Errors.toStdString();
    ASSERT_TRUE(
        adapter.Run(publisher.Name(), QStringLiteral("INSERT INTO books VALUES (2, 'second');"), true).Succeeded());
    // Replication takes its time: each side is asked until the row is there, or a minute
    // has gone by.
    const QString arrived = QStringLiteral(
        "DO $$BEGIN FOR i IN 1..600 LOOP EXIT WHEN EXISTS (SELECT 1 FROM books WHERE id = 2); PERFORM pg_sleep(0.1); "
        "END LOOP; END$$;\nSELECT string_agg(id || ' ' || title, ', ' ORDER BY id) FROM books;");
    const QStringList rowsOnly{QStringLiteral("-At")};
    EXPECT_EQ(copies.Run(copy, arrived, true, rowsOnly).Output.trimmed(), QStringLiteral("1 first, 2 second"));
    EXPECT_EQ(adapter.Run(source.Name(), arrived, true, rowsOnly).Output.trimmed(), QStringLiteral("2 second"));
}

namespace {

// The tables the publications name, made in every database of the test: no
// publication's script makes them, and a subscription's copy finds its publisher's
// tables among its own.
const char* const publishedTables = R"sql(
CREATE SCHEMA app;
CREATE SCHEMA s2;
CREATE SCHEMA "Kasse";
CREATE TABLE app.t (id integer PRIMARY KEY, a text, secret text);
CREATE TABLE public.w (id integer PRIMARY KEY, v text, flag boolean);
CREATE TABLE app.u (id integer PRIMARY KEY);
CREATE TABLE s2.x (id integer PRIMARY KEY);
CREATE TABLE "Kasse".till (id integer PRIMARY KEY);
CREATE TABLE app.parent (id integer PRIMARY KEY, "q""t" text, "select" integer);
CREATE TABLE app.child (extra text) INHERITS (app.parent);
)sql";

// As a DBA writes them: a column list and row filters; a whole schema beside a table;
// schemas beside one of their tables with a filter of its own; an inheritance parent
// without its child, and a filter that is a Boolean column alone. Publications that
// publish nothing (yet), for all tables, for a table, for none and via the partition
// root; one that publishes deletes and truncates alone.
const char* const publications = R"sql(
CREATE PUBLICATION p1 FOR TABLE app.t (id, a) WHERE (id > 10), public.w WHERE (v IS NOT NULL)
  WITH (publish = 'insert,update');
CREATE PUBLICATION p2 FOR TABLES IN SCHEMA s2, TABLE app.u;
CREATE PUBLICATION "Both Ways" FOR TABLES IN SCHEMA s2, "Kasse", TABLE s2.x WHERE (id > 1);
CREATE PUBLICATION parent_only FOR TABLE ONLY app.parent ("q""t", "select") WHERE ("select" > 0),
  public.w WHERE (flag);
CREATE PUBLICATION n1 FOR ALL TABLES WITH (publish = '');
CREATE PUBLICATION n2 FOR TABLE public.w WITH (publish = '');
CREATE PUBLICATION n3 WITH (publish = '');
CREATE PUBLICATION n4 FOR TABLE app.u WITH (publish = '', publish_via_partition_root = true);
CREATE PUBLICATION n5 FOR TABLE app.u WITH (publish = 'delete, truncate');
)sql";

// What the catalog holds of the database's publications: each table with its column
// numbers and row filter, and each schema.
const char* const publicationContents =
    "SELECT p.pubname, 'table', r.prrelid::regclass::text, r.prattrs::text, pg_get_expr(r.prqual, r.prrelid) "
    "FROM pg_publication_rel r JOIN pg_publication p ON p.oid = r.prpubid UNION ALL "
    "SELECT p.pubname, 'schema', pn.pnnspid::regnamespace::text, NULL, NULL "
    "FROM pg_publication_namespace pn JOIN pg_publication p ON p.oid = pn.pnpubid ORDER BY 1, 2, 3";

// What the database's publications publish.
const char* const publicationFlags = "SELECT pubname, puballtables, pubinsert, pubupdate, pubdelete, pubtruncate, "
                                     "pubviaroot FROM pg_publication ORDER BY 1";

} // namespace

// Publications of server 15 are scripted as the server holds them: column lists, row
// filters and whole schemas, none of a schema's tables listed in its place, a parent
// table without its child; a subscription with every option the server holds (binary,
// streaming, two-phase, disabled on an error). The scripts run in empty databases,
// which then hold what the sources hold, and pg_dump describes each pair alike.
TEST(PostgresObjectDDL, PublicationsAndSubscriptionsAreScriptedWhole)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TScratchDatabase source(adapter, QStringLiteral("publisher"));
    const QString tables = QString::fromUtf8(publishedTables);
    ASSERT_TRUE(adapter.Run(source.Name(), tables, false).Succeeded());
    // A schema's tables are the superuser's to publish.
    const TClientRun published = adapter.Run(source.Name(), QString::fromUtf8(publications), true);
    ASSERT_TRUE(published.Succeeded()) << published.Errors.toStdString();
    const QString held = adapter.Query(source.Name(), QString::fromUtf8(publicationContents));
    EXPECT_TRUE(held.contains(QStringLiteral("p1|table|app.t|1 2|(id > 10)\n"))) << held.toStdString();
    EXPECT_TRUE(held.contains(QStringLiteral("p2|schema|s2|")) && !held.contains(QStringLiteral("p2|table|s2.x")))
        << held.toStdString();

    auto publication = [](const char* name) {
        return TObject{QStringLiteral("PUBLICATION"), QString::fromUtf8(name), QString(), true};
    };
    const QString flags = adapter.Query(source.Name(), QString::fromUtf8(publicationFlags));
    EXPECT_TRUE(flags.contains(QStringLiteral("n4|f|f|f|f|f|t\n"))) << flags.toStdString();
    TRoundTripSetup setup;
    setup.Prelude = tables;
    setup.AfterRun = [&](const QString& copy) {
        EXPECT_EQ(adapter.Query(copy, QString::fromUtf8(publicationContents)), held);
        EXPECT_EQ(adapter.Query(copy, QString::fromUtf8(publicationFlags)), flags);
    };
    const TRoundTrip trip = RoundTrip(adapter, source.Name(),
                                      {publication("p1"), publication("p2"), publication("\"Both Ways\""),
                                       publication("parent_only"), publication("n1"), publication("n2"),
                                       publication("n3"), publication("n4"), publication("n5")},
                                      AllSectionsButDrop(), setup);
    expectSameDescriptions(trip);
    const QString p1 = trip.Scripts.value(0);
    EXPECT_TRUE(p1.contains(QStringLiteral("    ONLY app.t (id, a) WHERE ((id > 10)),\r\n"))) << p1.toStdString();
    const QString p2 = trip.Scripts.value(1);
    EXPECT_TRUE(p2.contains(QStringLiteral("  FOR TABLE\r\n    ONLY app.u,\r\n  TABLES IN SCHEMA\r\n    s2\r\n")))
        << p2.toStdString();
    EXPECT_FALSE(p2.contains(QStringLiteral("s2.x"))) << p2.toStdString();
    EXPECT_TRUE(p2.contains(QStringLiteral("  WITH (\r\n    publish = 'insert,update,delete,truncate'\r\n  );")))
        << p2.toStdString();
    const QString n4 = trip.Scripts.value(7);
    EXPECT_TRUE(n4.contains(
        QStringLiteral("  WITH (\r\n    publish = '',\r\n    publish_via_partition_root = true\r\n  );")))
        << n4.toStdString();

    // A subscription to two of them with every option its server holds: its script,
    // run where the publications' tables are, makes one that holds the same options.
    const QString options = QStringLiteral(
        "SELECT subname, subenabled, subbinary, substream, subtwophasestate, subdisableonerr, subslotname, "
        "subsynccommit, subpublications FROM pg_subscription WHERE subdbid = (SELECT oid FROM pg_database WHERE "
        "datname = current_database())");
    const TSubscriberDatabase subscriber(adapter, QStringLiteral("subscriber"));
    const TClientRun subscribed = adapter.Run(
        subscriber.Name(),
        tables + QStringLiteral("CREATE SUBSCRIPTION \"Book Sub\" CONNECTION 'host=%1 port=%2 dbname=%3 user=%4' "
                                "PUBLICATION p1, \"Both Ways\" WITH (connect = false, slot_name = none, binary = true, "
                                "streaming = true, two_phase = true, disable_on_error = true, synchronous_commit = "
                                "'local');")
                     .arg(servertest::env("TLY_TEST_PG_SOCKET_DIR"), servertest::env("TLY_TEST_PG_PORT"),
                          source.Name(), TPostgresAdapter::superuser()),
        true);
    ASSERT_TRUE(subscribed.Succeeded()) << subscribed.Errors.toStdString();
    const QString subscription = adapter.Query(subscriber.Name(), options);
    EXPECT_EQ(subscription, QStringLiteral("Book Sub|f|t|t|p|t||local|{p1,\"Both Ways\"}\n"));
    const QString script = ScriptObject(adapter, subscriber.Name(),
                                        {QStringLiteral("SUBSCRIPTION"), QStringLiteral("Book Sub"), QString(), true},
                                        AllSectionsButDrop());
    const TSubscriberDatabase copy(adapter, QStringLiteral("subscriber"));
    const TClientRun run = adapter.Run(copy.Name(), tables + script, true);
    ASSERT_TRUE(run.Succeeded()) << run.Errors.toStdString() << script.toStdString();
    EXPECT_EQ(adapter.Query(copy.Name(), options), subscription) << script.toStdString();
    const QString expected = adapter.Describe(subscriber.Name());
    const QString copied = adapter.Describe(copy.Name());
    EXPECT_TRUE(copied == expected) << DescriptionDiff(expected, copied).toStdString();
}

// A job of the cron extension, scripted by name with its user as schema, replaces the
// original in the cron database; a job id that is no number reads nothing, and a job
// the table does not hold is an error.
TEST(PostgresObjectDDL, CronJobReplacesItsOriginal)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const QString database = servertest::env("TLY_TEST_PG_CRON_DATABASE");
    ASSERT_FALSE(database.isEmpty());
    const TClientRun extension = adapter.Run(database, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_cron;"), true);
    ASSERT_TRUE(extension.Succeeded()) << extension.Errors.toStdString();
    const QString job = QStringLiteral("tly_job_%1").arg(QCoreApplication::applicationPid());
    adapter.Run(database, QStringLiteral("DELETE FROM cron.job WHERE jobname = '%1';").arg(job), true);
    ASSERT_TRUE(adapter
                    .Run(database,
                         QStringLiteral("SELECT cron.schedule('%1', '5 4 * * *', $$DELETE FROM pg_temp.x WHERE note = "
                                        "'it''s \\ here'$$);")
                             .arg(job),
                         true)
                    .Succeeded());
    const QString row = QStringLiteral("SELECT schedule, command, nodename, nodeport, database, username, active, "
                                       "jobname FROM cron.job WHERE jobname = '%1'")
                            .arg(job);
    const QString before = adapter.Query(database, row);
    QStringList attributes;
    const QString script =
        ScriptObject(adapter, database, {QStringLiteral("JOB"), job, QStringLiteral("postgres"), true},
                     AllSectionsButDrop(), &attributes);
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO cron.job"))) << script.toStdString();
    EXPECT_TRUE(attributes.contains(QStringLiteral("job_name=") + job));
    ASSERT_TRUE(adapter.Run(database, QStringLiteral("SELECT cron.unschedule('%1');").arg(job), true).Succeeded());
    const TClientRun run = adapter.Run(database, script, true);
    ASSERT_TRUE(run.Succeeded()) << run.Errors.toStdString() << script.toStdString();
    EXPECT_EQ(adapter.Query(database, row), before);
    EXPECT_FALSE(before.isEmpty());

    TObject byId{QStringLiteral("JOB"), job, QStringLiteral("postgres"), true};
    byId.ObjectId = QStringLiteral("1 OR true");
    EXPECT_EQ(ScriptError(adapter, database, byId), QStringLiteral("'1 OR true' is not a job id"));
    adapter.Run(database, QStringLiteral("SELECT cron.unschedule('%1');").arg(job), true);
    EXPECT_EQ(ScriptError(adapter, database, {QStringLiteral("JOB"), job, QStringLiteral("postgres"), true}),
              QStringLiteral("JOB postgres.%1 not found").arg(job));
    byId.ObjectId = QStringLiteral("2147483647");
    EXPECT_EQ(ScriptError(adapter, database, byId), QStringLiteral("JOB 2147483647 not found"));
}

// The entry's view check, the attribute lines of a table and an unknown type, which
// asks the server nothing.
TEST(PostgresObjectDDL, EntryChecksViewsAndKnowsItsTypes)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TReaderRole reader(adapter);
    const TScratchDatabase source(adapter, QStringLiteral("entry"));
    ASSERT_TRUE(adapter
                    .Run(source.Name(),
                         QString::fromUtf8(salesFixture).replace(QStringLiteral("READER"), reader.quoted()), false)
                    .Succeeded());
    QStringList attributes;
    const QString view = ScriptObject(adapter, source.Name(),
                                      {QStringLiteral("TABLE"), QStringLiteral("big_orders"), QStringLiteral("sales")},
                                      AllSectionsButDrop(), &attributes);
    EXPECT_TRUE(view.startsWith(QStringLiteral("-- Create view\r\nCREATE OR REPLACE VIEW sales.big_orders AS\r\n")));
    EXPECT_TRUE(attributes.contains(QStringLiteral("TYPE=VIEW")));
    EXPECT_TRUE(attributes.contains(QStringLiteral("COMMENTS=Big ones")));
    ScriptObject(adapter, source.Name(), {QStringLiteral("TABLE"), QStringLiteral("orders"), QStringLiteral("sales")},
                 AllSectionsButDrop(), &attributes);
    EXPECT_EQ(attributes.mid(0, 2), (QStringList{QStringLiteral("COMMENTS=Orders, it's said"),
                                                 QStringLiteral("OWNER=tly")}));
    ScriptObject(adapter, source.Name(), {QStringLiteral("TABLE"), QStringLiteral("events"), QStringLiteral("sales")},
                 AllSectionsButDrop(), &attributes);
    EXPECT_EQ(attributes.mid(0, 2), (QStringList{QStringLiteral("PARTITIONED=1"),
                                                 QStringLiteral("PARTITION BY=RANGE (happened)")}));

    // A materialized view is no table: asked for as one, it is not found. A schema given
    // apart in quotes is the name's schema; a name the catalog does not hold is written
    // in the message as the script would write it.
    ASSERT_TRUE(adapter
                    .Run(source.Name(),
                         QStringLiteral("CREATE MATERIALIZED VIEW sales.order_totals AS SELECT customer_id, "
                                        "sum(amount) FROM sales.orders GROUP BY 1;\n"
                                        "CREATE SCHEMA \"Kasse.S\u00fcd\";\n"
                                        "CREATE TABLE \"Kasse.S\u00fcd\".b (x integer);\n"
                                        "CREATE SCHEMA \"q\"\"s\";\n"),
                         false)
                    .Succeeded());
    EXPECT_TRUE(ScriptObject(adapter, source.Name(),
                             {QStringLiteral("TABLE"), QStringLiteral("b"), QStringLiteral("\"Kasse.S\u00fcd\"")},
                             AllSectionsButDrop())
                    .contains(QStringLiteral("\r\nCREATE TABLE \"Kasse.S\u00fcd\".b (\r\n  x integer\r\n);\r\n")));
    const std::pair<TObject, QString> missing[] = {
        {{QStringLiteral("TABLE"), QStringLiteral("order_totals"), QStringLiteral("sales")},
         QStringLiteral("TABLE sales.order_totals not found")},
        {{QStringLiteral("TABLE"), QStringLiteral("c"), QStringLiteral("\"Kasse.S\u00fcd\"")},
         QStringLiteral("TABLE \"Kasse.S\u00fcd\".c not found")},
        {{QStringLiteral("VIEW"), QStringLiteral("c"), QStringLiteral("\"q\"\"s\"")},
         QStringLiteral("VIEW \"q\"\"s\".c not found")},
    };
    for (const auto& [object, message] : missing)
        EXPECT_EQ(ScriptError(adapter, source.Name(), object), message) << object.Name.toStdString();

    // A login that may read one column of a table, and the value of its identity's
    // sequence, gets the script its owner gets: the catalog shows every column, key and
    // grant to every login.
    {
        const TReaderRole columns(adapter, QStringLiteral("tly_columns_"), true);
        ASSERT_TRUE(adapter
                        .Run(source.Name(),
                             QStringLiteral("GRANT USAGE ON SCHEMA sales TO %1; GRANT SELECT (id) ON sales.orders TO "
                                            "%1; GRANT SELECT ON SEQUENCE sales.orders_id_seq TO %1;")
                                 .arg(columns.quoted()),
                             false)
                        .Succeeded());
        const auto limited = loginDataset(source.Name(), columns.Name());
        const TObject orders{QStringLiteral("TABLE"), QStringLiteral("orders"), QStringLiteral("sales")};
        TObjectDDLRequest request;
        request.Drv = ddPGSQL;
        request.ObjectType = orders.Type;
        request.SetObject(orders.Name, orders.Schema);
        request.Separator = QStringLiteral(";");
        const TDDLOptions options = AllSectionsButDrop();
        request.Options = &options;
        const QString owners = ScriptObject(adapter, source.Name(), orders, options);
        EXPECT_TRUE(owners.contains(QStringLiteral("GRANT SELECT ON sales.orders TO ") + reader.quoted()))
            << owners.toStdString();
        EXPECT_EQ(PGGetObjectDDL(**limited, request), owners);
        adapter.Run(source.Name(), QStringLiteral("DROP OWNED BY %1;").arg(columns.quoted()), true);
    }

    // The connection layer's table request writes the script when it is given options
    // and an attribute list; Redshift takes PostgreSQL's entry.
    {
        auto dataset = adapter.Dataset(source.Name(), false);
        TxrColDefs defs;
        rtl::TStringList lines;
        QString queried;
        const TDDLOptions options = AllSectionsButDrop();
        const QString table = GetTableDDL(QStringLiteral("orders"), QStringLiteral("sales"), false, ddPGSQL,
                                          &**dataset, &defs, QStringLiteral(";"), &options, &lines, queried);
        EXPECT_TRUE(table.contains(QStringLiteral("\r\nCREATE TABLE sales.orders (\r\n  id bigint NOT NULL GENERATED ALWAYS")))
            << table.toStdString();
        EXPECT_EQ(defs.Count(), 6);
        const TDialectServices* redshift = DialectServicesOf(ddRedshift);
        ASSERT_TRUE(redshift && redshift->GetObjectDDL);
    }
    // The probe writes the script byte for byte and prints the attribute lines.
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("view.sql"));
        const QStringList printed = tlytest::runProbe(
            "GetObjectDDL", {QStringLiteral("FireDAC\tPG\tServer=127.0.0.1;Port=%1;Database=%2;User_Name=tly;Password=%3"
                                            "\tPOSTGRESQL\tVIEW\tbig_orders\tsales\t;\tIncludeComments\t%4")
                                 .arg(servertest::env("TLY_TEST_PG_PORT"), source.Name(),
                                      servertest::env("TLY_TEST_PG_PASSWORD"), path)});
        EXPECT_TRUE(printed.contains(QStringLiteral("COMMENTS=Big ones"))) << printed.join(u'\n').toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith("-- Create view\r\nCREATE OR REPLACE VIEW sales.big_orders AS\r\n"));
    }

    dialecttest::ReplayDataset silent(dialecttest::fixture("postgres-no-statements.json"));
    const TDDLOptions options = AllSectionsButDrop();
    for (const char* type : {"table", "INDEX", ""}) {
        TObjectDDLRequest request;
        request.Drv = ddPGSQL;
        request.ObjectType = QLatin1String(type);
        request.SetObject(QStringLiteral("orders"), QStringLiteral("sales"));
        request.Separator = QStringLiteral(";");
        request.Options = &options;
        EXPECT_EQ(PGGetObjectDDL(*silent, request), QString()) << type;
    }
    EXPECT_TRUE(silent.log().isEmpty()) << silent.log().join(u'\n').toStdString();
}

TEST(PostgresObjectDDL, PrivilegeLettersAndWords)
{
    struct Case {
        const char* name;
        const char* letters;
        TDBDrv kind;
        const char* words;
    };
    const Case cases[] = {
        {"table letters", "arwdDxt", ddPGSQL, "INSERT, SELECT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER"},
        {"the four of the example", "arwd", ddPGSQL, "INSERT, SELECT, UPDATE, DELETE"},
        {"other objects", "XUCcTsA", ddPGSQL, "EXECUTE, USAGE, CREATE, CONNECT, TEMPORARY, SET, ALTER SYSTEM"},
        {"grant option marks and unknown letters skipped", "r*w*Pq", ddPGSQL, "SELECT, UPDATE"},
        {"unknown first letter", "?r", ddPGSQL, "SELECT"},
        {"nothing", "", ddPGSQL, ""},
        {"Redshift's D drops", "D", ddRedshift, "DROP"},
        {"Redshift's older letters", "PRTA", ddRedshift, "TRUNCATE, RULE, CREATE TEMP, ALTER"},
        {"Redshift skips what it has not", "sc", ddRedshift, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PGAclPrivilegeNames(QLatin1String(c.letters), c.kind), QLatin1String(c.words)) << c.name;
}

TEST(PostgresObjectDDL, ConnectionPasswordsAreMasked)
{
    struct Case {
        const char* name;
        const char* connection;
        const char* masked;
    };
    const Case cases[] = {
        {"plain item", "host=db port=5432 password=secret user=app", "host=db port=5432 password=******** user=app"},
        {"any letter case, others keep theirs", "Host=DB PASSWORD=Secret dbname=Sales",
         "Host=DB PASSWORD=******** dbname=Sales"},
        {"blanks around the sign", "user = app password = 'a b\\' c' sslmode=require",
         "user = app password = ******** sslmode=require"},
        {"no password", "host=db user=app", "host=db user=app"},
        {"URI with a password", "postgresql://app:secret@db:5432/sales?sslmode=require",
         "postgresql://app:********@db:5432/sales?sslmode=require"},
        {"URI parameter", "postgres://app@db/sales?Password=secret&sslmode=require",
         "postgres://app@db/sales?Password=********&sslmode=require"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PGMaskConnectionPassword(QString::fromUtf8(c.connection)), QString::fromUtf8(c.masked)) << c.name;
}

namespace {

// Serial columns that own their sequences (one made by serial, one made apart and
// attached, one with a name that needs quotes) and identity columns, all used before
// they are scripted.
const char* const rentalFixture = R"sql(
CREATE SCHEMA rental;
CREATE SEQUENCE rental.actor_ids INCREMENT 2 START 10 MAXVALUE 100000 CACHE 1;
CREATE TABLE rental.actor (actor_id integer DEFAULT nextval('rental.actor_ids'::regclass) NOT NULL PRIMARY KEY,
  name text);
ALTER SEQUENCE rental.actor_ids OWNED BY rental.actor.actor_id;
CREATE TABLE rental.category (category_id serial PRIMARY KEY, name text);
CREATE TABLE rental."Film Store" ("Store Id" bigserial PRIMARY KEY, name text);
CREATE TABLE rental.language (language_id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, name text);
CREATE TABLE rental.staff (staff_id bigint GENERATED ALWAYS AS IDENTITY (START WITH 100 INCREMENT BY 5) PRIMARY KEY,
  name text);
CREATE TABLE rental.unused (unused_id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, counter serial);
GRANT SELECT ON SEQUENCE rental.staff_staff_id_seq TO PUBLIC;
)sql";

// The source's rows take their ids from the sequences; the copy's get the same ids
// written out, which leaves its sequences where the script put them.
const char* const rentalSourceRows = R"sql(
INSERT INTO rental.actor (name) VALUES ('a'), ('b'), ('c');
INSERT INTO rental.category (name) VALUES ('a'), ('b');
INSERT INTO rental."Film Store" (name) VALUES ('a'), ('b'), ('c');
INSERT INTO rental.language (name) VALUES ('a'), ('b'), ('c');
INSERT INTO rental.staff (name) VALUES ('a'), ('b');
)sql";
const char* const rentalCopyRows = R"sql(
INSERT INTO rental.actor VALUES (10, 'a'), (12, 'b'), (14, 'c');
INSERT INTO rental.category VALUES (1, 'a'), (2, 'b');
INSERT INTO rental."Film Store" VALUES (1, 'a'), (2, 'b'), (3, 'c');
INSERT INTO rental.language VALUES (1, 'a'), (2, 'b'), (3, 'c');
INSERT INTO rental.staff OVERRIDING SYSTEM VALUE VALUES (100, 'a'), (105, 'b');
)sql";

} // namespace

// A serial column keeps the sequence it owns (name, options, value, owner) and an
// identity goes on from the source's next value: a row added without its id after the
// rows are in takes the id the source would give it. An identity's sequence scripted
// after its table makes no second one (its grants come with the table), and scripted
// alone it carries its column on.
TEST(PostgresObjectDDL, SerialAndIdentityColumnsGoOnFromTheSourceValues)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TScratchDatabase source(adapter, QStringLiteral("rental"));
    const TClientRun fixture =
        adapter.Run(source.Name(), QString::fromUtf8(rentalFixture) + QString::fromUtf8(rentalSourceRows), false);
    ASSERT_TRUE(fixture.Succeeded()) << fixture.Errors.toStdString();
    const TObject staffSequence{QStringLiteral("SEQUENCE"), QStringLiteral("staff_staff_id_seq"),
                                QStringLiteral("rental")};
    const QVector<TObject> objects{
        {QStringLiteral("TABLE"), QStringLiteral("actor"), QStringLiteral("rental")},
        {QStringLiteral("TABLE"), QStringLiteral("category"), QStringLiteral("rental")},
        {QStringLiteral("TABLE"), QStringLiteral("\"Film Store\""), QStringLiteral("rental")},
        {QStringLiteral("TABLE"), QStringLiteral("language"), QStringLiteral("rental")},
        {QStringLiteral("TABLE"), QStringLiteral("staff"), QStringLiteral("rental")},
        {QStringLiteral("TABLE"), QStringLiteral("unused"), QStringLiteral("rental")},
        {QStringLiteral("SEQUENCE"), QStringLiteral("language_language_id_seq"), QStringLiteral("rental")},
        staffSequence,
        {QStringLiteral("SEQUENCE"), QStringLiteral("unused_unused_id_seq"), QStringLiteral("rental")},
    };
    struct Insert {
        const char* table;
        const char* statement;
    };
    const Insert inserts[] = {
        {"actor", "INSERT INTO rental.actor (name) VALUES ('new') RETURNING actor_id"},
        {"category", "INSERT INTO rental.category (name) VALUES ('new') RETURNING category_id"},
        {"Film Store", "INSERT INTO rental.\"Film Store\" (name) VALUES ('new') RETURNING \"Store Id\""},
        {"language", "INSERT INTO rental.language (name) VALUES ('new') RETURNING language_id"},
        {"staff", "INSERT INTO rental.staff (name) VALUES ('new') RETURNING staff_id"},
        {"unused", "INSERT INTO rental.unused DEFAULT VALUES RETURNING unused_id, counter"},
    };
    // Each sequence with the column that owns it and its options.
    const QString sequences = QStringLiteral(
        "SELECT s.relname, a.attrelid::regclass, a.attname, d.deptype, q.seqtypid::regtype, q.seqstart, "
        "q.seqincrement, q.seqmax, q.seqmin, q.seqcache, q.seqcycle FROM pg_class s JOIN pg_sequence q ON q.seqrelid = "
        "s.oid JOIN pg_depend d ON d.objid = s.oid AND d.classid = 'pg_class'::regclass AND d.deptype IN ('a', 'i') "
        "JOIN pg_attribute a ON a.attrelid = d.refobjid AND a.attnum = d.refobjsubid ORDER BY 1");
    TRoundTripSetup setup{QStringLiteral("CREATE SCHEMA rental;"), {}, {}};
    QStringList expected, copied;
    setup.AfterRun = [&](const QString& copy) {
        EXPECT_EQ(adapter.Query(copy, sequences), adapter.Query(source.Name(), sequences));
        const TClientRun rows = adapter.Run(copy, QString::fromUtf8(rentalCopyRows), false);
        ASSERT_TRUE(rows.Succeeded()) << rows.Errors.toStdString();
        // Put back to its start, the staff's sequence is carried on by its script alone.
        ASSERT_TRUE(adapter.Run(copy, QStringLiteral("ALTER SEQUENCE rental.staff_staff_id_seq RESTART;"), false)
                        .Succeeded());
        const QString alone = ScriptObject(adapter, source.Name(), staffSequence, AllSectionsButDrop());
        const TClientRun carried = adapter.Run(copy, alone, false);
        ASSERT_TRUE(carried.Succeeded()) << carried.Errors.toStdString() << alone.toStdString();
        for (const Insert& insert : inserts) {
            const QString statement = QLatin1String(insert.statement);
            const TClientRun added = adapter.Run(copy, statement, false, {QStringLiteral("-At")});
            EXPECT_TRUE(added.Succeeded()) << insert.table << ": " << added.Errors.toStdString();
            copied << added.Output;
            expected << adapter.Run(source.Name(), statement, false, {QStringLiteral("-At")}).Output;
        }
    };
    const TRoundTrip trip = RoundTrip(adapter, source.Name(), objects, AllSectionsButDrop(), setup);
    expectSameDescriptions(trip);
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(expected, (QStringList{QStringLiteral("16\n"), QStringLiteral("3\n"), QStringLiteral("4\n"),
                                     QStringLiteral("4\n"), QStringLiteral("110\n"), QStringLiteral("1|1\n")}));
    for (const QString& script : trip.Scripts)
        EXPECT_FALSE(script.contains(QStringLiteral("serial"))) << script.toStdString();
    // A sequence's id line comes from its row, and once more when the request gave one:
    // after the sequence's own lines, which end with its cycle and its id.
    const QString oid =
        adapter.Query(source.Name(), QStringLiteral("SELECT 'rental.actor_ids'::regclass::oid")).trimmed();
    for (const bool given : {false, true}) {
        TObject sequence{QStringLiteral("SEQUENCE"), QStringLiteral("actor_ids"), QStringLiteral("rental")};
        sequence.ObjectId = given ? oid : QString();
        QStringList attributes;
        ScriptObject(adapter, source.Name(), sequence, AllSectionsButDrop(), &attributes);
        EXPECT_EQ(attributes.count(QStringLiteral("ObjectId=") + oid), given ? 2 : 1)
            << attributes.join(u' ').toStdString();
        const QStringList idLines(given ? 2 : 1, QStringLiteral("ObjectId=") + oid);
        EXPECT_EQ(attributes.mid(attributes.size() - idLines.size()), idLines) << attributes.join(u' ').toStdString();
        EXPECT_TRUE(attributes.value(attributes.size() - idLines.size() - 1).startsWith(u"cycle="))
            << attributes.join(u' ').toStdString();
    }
    // A copy beside the original gets a sequence of its own, which goes on after the
    // copied rows.
    const TDDLOptions options = AllSectionsButDrop();
    for (const char* table : {"actor", "category"}) {
        const QString target = QLatin1String(table) + QStringLiteral("_copy");
        const QString script = scriptAs(
            adapter, source.Name(),
            copyRequest(QStringLiteral("TABLE"), QLatin1String(table), target, QStringLiteral("rental"), &options),
            false);
        const TClientRun run = adapter.Run(source.Name(), script, false);
        ASSERT_TRUE(run.Succeeded()) << run.Errors.toStdString() << script.toStdString();
        const TClientRun added = adapter.Run(
            source.Name(), QStringLiteral("INSERT INTO rental.%1 (name) VALUES ('new');").arg(target), false);
        EXPECT_TRUE(added.Succeeded()) << table << ": " << added.Errors.toStdString() << script.toStdString();
    }
}

// Triggers of one name on several tables are each scripted with their own table: named
// with their table or by oid; a bare name that stands for several is refused, naming
// the tables. A name with a double quote stays as the server writes it.
TEST(PostgresObjectDDL, TriggersAreFoundWithTheirTables)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TScratchDatabase source(adapter, QStringLiteral("triggers"));
    const TClientRun fixture = adapter.Run(source.Name(), QStringLiteral(R"sql(
CREATE SCHEMA rental;
CREATE FUNCTION rental.stamp() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN NEW.last_update := now(); RETURN NEW; END$$;
CREATE TABLE rental.actor (id integer, last_update timestamp);
CREATE TABLE rental.address (id integer, last_update timestamp);
CREATE TABLE rental."City List" (id integer, last_update timestamp);
CREATE TRIGGER last_updated BEFORE UPDATE ON rental.actor FOR EACH ROW EXECUTE FUNCTION rental.stamp();
CREATE TRIGGER last_updated BEFORE INSERT OR UPDATE ON rental.address FOR EACH ROW EXECUTE FUNCTION rental.stamp();
CREATE TRIGGER last_updated AFTER DELETE ON rental."City List" FOR EACH STATEMENT EXECUTE FUNCTION rental.stamp();
ALTER TABLE rental."City List" DISABLE TRIGGER last_updated;
CREATE TRIGGER "q""t" BEFORE INSERT ON rental.actor FOR EACH ROW WHEN (NEW.id > 0) EXECUTE FUNCTION rental.stamp();
CREATE TRIGGER "On Time" BEFORE INSERT ON rental.address FOR EACH ROW EXECUTE FUNCTION rental.stamp();
ALTER TABLE rental.address ENABLE ALWAYS TRIGGER "On Time";
)sql"), false);
    ASSERT_TRUE(fixture.Succeeded()) << fixture.Errors.toStdString();
    const QString cityTrigger =
        adapter
            .Query(source.Name(), QStringLiteral("SELECT oid FROM pg_trigger WHERE tgname = 'last_updated' AND tgrelid = "
                                                 "'rental.\"City List\"'::regclass"))
            .trimmed();
    ASSERT_FALSE(cityTrigger.isEmpty());
    auto object = [](const char* type, const char* name, const char* schema = "rental") {
        return TObject{QLatin1String(type), QString::fromUtf8(name), QLatin1String(schema)};
    };
    TObject byOid = object("TRIGGER", "last_updated");
    byOid.ObjectId = cityTrigger;
    const QVector<TObject> objects{
        object("FUNCTION", "stamp"),
        object("TABLE", "actor"),
        object("TABLE", "address"),
        object("TABLE", "\"City List\""),
        object("TRIGGER", "last_updated ON actor"),
        object("TRIGGER", "rental.last_updated on rental.address", ""),
        byOid,
        object("TRIGGER", "\"q\"\"t\""),
        object("TRIGGER", "\"On Time\" ON address"),
    };
    const TRoundTrip trip = RoundTrip(adapter, source.Name(), objects, AllSectionsButDrop(),
                                      {QStringLiteral("CREATE SCHEMA rental;"), {}, {}});
    expectSameDescriptions(trip);
    EXPECT_TRUE(trip.Scripts.value(7).contains(QStringLiteral("CREATE OR REPLACE TRIGGER \"q\"\"t\"\r\n")))
        << trip.Scripts.value(7).toStdString();
    EXPECT_TRUE(trip.Scripts.value(7).contains(QStringLiteral("ENABLE TRIGGER \"q\"\"t\";")));

    for (const char* bare : {"last_updated", "rental.last_updated"}) {
        const QString message = ScriptError(adapter, source.Name(), object("TRIGGER", bare));
        EXPECT_TRUE(message.contains(QStringLiteral("rental.actor, rental.address, rental.\"City List\"")))
            << bare << ": " << message.toStdString();
    }
    // A trigger that is not on the table named is none: the caller is told so.
    EXPECT_EQ(ScriptError(adapter, source.Name(), object("TRIGGER", "\"q\"\"t\" ON address")),
              QStringLiteral("TRIGGER rental.\"q\"\"t\" ON rental.address not found"));
}

// Before server 14 the target's name takes the place of the server's in CREATE TRIGGER:
// the whole quoted name, a doubled quote inside it and all.
TEST(PostgresObjectDDL, TriggerNameBeforeServer14IsTheTargets)
{
    struct Case {
        const char* name;
        const char* target;
        const char* written;
    };
    const Case cases[] = {
        {"its own name", "\"q\"\"t\"", "\"q\"\"t\""},
        {"a copy whose name has quotes and a blank", "\"New \"\"One\"\"\"", "\"New \"\"One\"\"\""},
        {"a copy with a plain name", "plain", "plain"},
    };
    for (const Case& c : cases) {
        dialecttest::ReplayDataset server(dialecttest::fixture("postgres13-trigger.json"));
        TObjectDDLRequest request;
        request.Drv = ddPGSQL;
        request.ObjectType = QStringLiteral("TRIGGER");
        request.SourceName = QStringLiteral("\"q\"\"t\"");
        request.TargetName = QString::fromUtf8(c.target);
        request.SourceSchema = request.TargetSchema = QStringLiteral("rental");
        request.Separator = QStringLiteral(";");
        const QString written = QString::fromUtf8(c.written);
        EXPECT_EQ(PGGenerateObjectDDL(*server, request),
                  QStringLiteral("CREATE TRIGGER ") + written +
                      QStringLiteral("\r\nBEFORE INSERT\r\nON rental.actor\r\nFOR EACH ROW\r\nEXECUTE FUNCTION "
                                     "rental.stamp();\r\n\r\nALTER TABLE rental.actor\r\n  ENABLE TRIGGER ") +
                      written + QStringLiteral(";\r\n"))
            << c.name;
        EXPECT_TRUE(server.unanswered().isEmpty()) << server.unanswered().join(u'\n').toStdString();
        // The trigger is read inside a transaction of its own whose search_path is empty.
        const QStringList log = server.log();
        ASSERT_EQ(log.size(), 5) << log.join(u'\n').toStdString();
        EXPECT_EQ(log.mid(1, 2),
                  (QStringList{QStringLiteral("BEGIN"),
                               QStringLiteral("SELECT pg_catalog.set_config('search_path', '', true)")}));
        EXPECT_TRUE(log[3].startsWith(QStringLiteral("SELECT t.oid, "))) << log[3].toStdString();
        EXPECT_EQ(log[4], QStringLiteral("ROLLBACK"));
    }
}

namespace {

// The replication fixture with version() answering for the release given.
QString replicationFixture(const QTemporaryDir& dir, int release)
{
    QFile file(dialecttest::fixture("postgres-replication.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray statements = fixture.value(QStringLiteral("statements")).toArray();
    QJsonObject version = statements[0].toObject();
    EXPECT_EQ(version.value(QStringLiteral("sql")).toString(), QStringLiteral("select version()"));
    QJsonArray rows;
    rows.append(QJsonArray{QStringLiteral("PostgreSQL %1.2 on x86_64-pc-linux-gnu, 64-bit").arg(release)});
    version.insert(QStringLiteral("rows"), rows);
    statements[0] = version;
    fixture.insert(QStringLiteral("statements"), statements);
    const QString path = dir.filePath(QStringLiteral("replication.json"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(fixture).toJson());
    return path;
}

} // namespace

// A publication is read as its server's release holds it: before 15 its tables are the
// server's list of what it publishes (a schema's tables of the moment among them), from
// 15 on its tables with their column lists and row filters, and its schemas. A
// subscription writes every option its release holds, each as that release names it.
TEST(PostgresObjectDDL, ReplicationIsReadAsEachReleaseHoldsIt)
{
    const QString publication = QStringLiteral(
        "-- Create publication\r\nCREATE PUBLICATION \"p1\"\r\n  FOR %1\r\n  WITH (\r\n    publish = "
        "'insert,update'\r\n  );\r\n-- Set object owner\r\nALTER PUBLICATION \"p1\" OWNER TO postgres;\r\n");
    const QString subscription = QStringLiteral(
        "-- Create subscription\r\nCREATE SUBSCRIPTION \"Book Sub\"\r\n  CONNECTION 'host=pub dbname=shop "
        "password=********'\r\n  PUBLICATION p1, \"Both Ways\"\r\n  WITH (\r\n    connect = false,\r\n    slot_name = "
        "NONE,\r\n    synchronous_commit = 'local'%1\r\n  );\r\n-- Set object "
        "owner\r\nALTER SUBSCRIPTION \"Book Sub\" OWNER TO postgres;\r\n\r\n--ALTER SUBSCRIPTION \"Book Sub\" "
        "REFRESH PUBLICATION;\r\n");
    // The options after synchronous_commit, release by release.
    const QString release14 = QStringLiteral(",\r\n    binary = true,\r\n    streaming = true");
    const QString release15 = release14 + QStringLiteral(",\r\n    two_phase = true,\r\n    disable_on_error = true");
    const QString release16 = QStringLiteral(
        ",\r\n    binary = true,\r\n    streaming = parallel,\r\n    two_phase = true,\r\n    disable_on_error = "
        "true,\r\n    origin = 'none',\r\n    password_required = false,\r\n    run_as_owner = true");
    struct Case {
        const char* label;
        int release;
        const char* type;
        const char* name;
        QString script;
    };
    const Case cases[] = {
        {"release 14: the tables the server lists, a schema's among them", 14, "PUBLICATION", "p1",
         publication.arg(QStringLiteral("TABLE\r\n    app.t,\r\n    public.w,\r\n    s2.x"))},
        {"release 15: tables as held, ONLY, column list, row filters and schemas", 15, "PUBLICATION", "p1",
         publication.arg(QStringLiteral("TABLE\r\n    ONLY app.t (id, a) WHERE ((id > 10)),\r\n    ONLY public.w "
                                        "WHERE (flag),\r\n  TABLES IN SCHEMA\r\n    s2,\r\n    \"Kasse\""))},
        {"release 13: enabled, slot and synchronous commit", 13, "SUBSCRIPTION", "Book Sub",
         subscription.arg(QString())},
        {"release 14: binary and streaming as Booleans", 14, "SUBSCRIPTION", "Book Sub", subscription.arg(release14)},
        {"release 15: two-phase pending, disabled on an error", 15, "SUBSCRIPTION", "Book Sub",
         subscription.arg(release15)},
        {"release 16: streaming in parallel, origin, password and owner", 16, "SUBSCRIPTION", "Book Sub",
         subscription.arg(release16)},
        {"release 17: failover", 17, "SUBSCRIPTION", "Book Sub",
         subscription.arg(release16 + QStringLiteral(",\r\n    failover = true"))},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.type) + ", " + c.label;
        QTemporaryDir dir;
        dialecttest::ReplayDataset server(replicationFixture(dir, c.release));
        TObjectDDLRequest request;
        request.Drv = ddPGSQL;
        request.ObjectType = QLatin1String(c.type);
        request.SetObject(QString::fromUtf8(c.name), QString());
        request.Separator = QStringLiteral(";");
        request.MaskPasswords = true;
        EXPECT_EQ(PGGenerateObjectDDL(*server, request), c.script) << label;
        EXPECT_TRUE(server.unanswered().isEmpty()) << label << server.unanswered().join(u'\n').toStdString();
    }
}

// A subscription's DROP, commented out as asked, first parts one the database holds
// from its slot; a name holding "$$" takes the dollar quotes of another tag.
TEST(PostgresObjectDDL, SubscriptionDropPartsItFromItsSlotFirst)
{
    QTemporaryDir dir;
    dialecttest::ReplayDataset server(replicationFixture(dir, 15));
    TDDLOptions options;
    options.IncludeDrop = options.IfExists = options.CommentDrop = true;
    TObjectDDLRequest request;
    request.Drv = ddPGSQL;
    request.ObjectType = QStringLiteral("SUBSCRIPTION");
    request.SetObject(QStringLiteral("Book Sub"), QString());
    request.TargetName = QStringLiteral("a$$b");
    request.Separator = QStringLiteral(";");
    request.Options = &options;
    EXPECT_TRUE(PGGenerateObjectDDL(*server, request)
                    .startsWith(QStringLiteral(
                        "-- DO $t1$BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_subscription WHERE subname = 'a$$b' "
                        "AND subdbid = (SELECT oid FROM pg_catalog.pg_database WHERE datname = "
                        "pg_catalog.current_database())) THEN ALTER SUBSCRIPTION \"a$$b\" DISABLE; ALTER SUBSCRIPTION "
                        "\"a$$b\" SET (slot_name = NONE); END IF; END$t1$;\r\n-- DROP SUBSCRIPTION IF EXISTS "
                        "\"a$$b\";\r\n-- Create subscription\r\nCREATE SUBSCRIPTION \"a$$b\"\r\n")));
}

namespace {

// A fixture of schema and objects: what no script writes, and the objects themselves.
void readFixtureParts(const char* name, QString& prelude, QString& schema)
{
    QFile file(dialecttest::fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QString marker = QStringLiteral("-- end of what no script writes\n");
    const qsizetype at = text.indexOf(marker);
    EXPECT_GE(at, 0);
    prelude = text.left(at);
    schema = text.mid(at + marker.size());
}

} // namespace

// A film rental whose sequences no column owns: each column keeps its default on its
// sequence (and its nullability), no sequence is made beside the scripted ones, and
// once the source's rows are loaded, as a data dump loads them, a row added without
// its id takes the id the source would give it. Every sequence the catalog lists is
// scripted, before the tables: those a serial column or an identity owns too, and an
// identity's stays its table's one sequence under the source's name.
TEST(PostgresObjectDDL, SequencesNoColumnOwnsStayTheColumnsDefaults)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    QString prelude, schema;
    readFixtureParts("postgres-rental.sql", prelude, schema);
    const TScratchDatabase source(adapter, QStringLiteral("rental"));
    const TClientRun fixture = adapter.Run(source.Name(), prelude + schema, false);
    ASSERT_TRUE(fixture.Succeeded()) << fixture.Errors.toStdString();
    auto object = [](const char* type, const char* name) {
        return TObject{QLatin1String(type), QLatin1String(name), QStringLiteral("public")};
    };
    const QVector<TObject> objects{
        object("SEQUENCE", "actor_actor_id_seq"),       object("SEQUENCE", "category_category_id_seq"),
        object("SEQUENCE", "film_film_id_seq"),         object("SEQUENCE", "receipt_no_seq"),
        object("SEQUENCE", "language_language_id_seq"), object("SEQUENCE", "store_store_id_seq"),
        object("SEQUENCE", "payment_payment_id_seq"),   object("FUNCTION", "last_updated"),
        object("TABLE", "actor"),                       object("TABLE", "category"),
        object("TABLE", "language"),                    object("TABLE", "store"),
        object("TABLE", "film"),                        object("TABLE", "film_category"),
        object("TABLE", "payment"),                     object("TABLE", "film_list"),
        object("TRIGGER", "last_updated ON actor"),     object("TRIGGER", "last_updated ON category"),
        object("TRIGGER", "last_updated ON film"),
    };
    // Each prints the ids it was given; the receipt number may be left open, as in the
    // source.
    const QString inserts = QStringLiteral(
        "INSERT INTO actor (first_name, last_name) VALUES ('Jennifer', 'Davis') RETURNING actor_id;\n"
        "INSERT INTO category (name) VALUES ('Children') RETURNING category_id;\n"
        "INSERT INTO language (name) VALUES ('Japanese') RETURNING language_id;\n"
        "INSERT INTO film (title, language_id) VALUES ('Adaptation Holes', 1) RETURNING film_id;\n"
        "INSERT INTO payment (actor_id, amount) VALUES (1, 4.99) RETURNING payment_id, receipt_no;\n"
        "INSERT INTO payment (actor_id, amount, receipt_no) VALUES (2, 1.99, NULL) RETURNING payment_id, "
        "receipt_no;\n"
        "INSERT INTO store (name) VALUES ('Dartmouth') RETURNING store_id;\n");
    // The sequences of the copy, each with the column it belongs to: one per identity,
    // under the source's name.
    const QString sequences = QStringLiteral(
        "SELECT s.relname, coalesce(a.attrelid::regclass::text || '.' || a.attname, '') FROM pg_class s LEFT JOIN "
        "pg_depend d ON d.objid = s.oid AND d.classid = 'pg_class'::regclass AND d.deptype IN ('a', 'i') LEFT JOIN "
        "pg_attribute a ON a.attrelid = d.refobjid AND a.attnum = d.refobjsubid WHERE s.relkind = 'S' ORDER BY 1");
    for (const TLayout& layout : BothLayouts()) {
        SCOPED_TRACE(layout.Name);
        TRoundTripSetup setup{prelude, {}, {}};
        QString copied, expected;
        setup.AfterRun = [&](const QString& copy) {
            // The source's rows as a data dump gives them, with the sequences' values.
            const QString data =
                RunClient(QStringLiteral("pg_dump"), adapter.connection(TPostgresAdapter::superuser())
                                                         << QStringLiteral("--data-only") << source.Name())
                    .Output;
            EXPECT_TRUE(data.contains(QStringLiteral("setval('public.actor_actor_id_seq', ")));
            EXPECT_TRUE(data.contains(QStringLiteral("setval('public.store_store_id_seq', ")));
            EXPECT_EQ(adapter.Query(copy, sequences), adapter.Query(source.Name(), sequences));
            const TClientRun loaded = adapter.Run(copy, data, true);
            ASSERT_TRUE(loaded.Succeeded()) << loaded.Errors.toStdString();
            const TClientRun added = adapter.Run(copy, inserts, false, {QStringLiteral("-At")});
            EXPECT_TRUE(added.Succeeded()) << added.Errors.toStdString();
            copied = added.Output;
            expected = adapter.Run(source.Name(), inserts, false, {QStringLiteral("-At")}).Output;
        };
        const TRoundTrip trip = RoundTrip(adapter, source.Name(), objects, layout.Options, setup);
        expectSameDescriptions(trip);
        EXPECT_EQ(copied, expected);
        // The second layout's source has the first one's rows too.
        EXPECT_EQ(expected, layout.Options.InlineConstraints ? QStringLiteral("5\n4\n4\n4\n6|1030\n7|\n80\n")
                                                             : QStringLiteral("4\n3\n3\n3\n4|1020\n5|\n70\n"));
        // The actor's column is written with its own default, not as a serial one.
        EXPECT_TRUE(trip.Scripts.value(8).contains(
            QStringLiteral("  actor_id integer NOT NULL DEFAULT nextval('public.actor_actor_id_seq'::regclass),\r\n")))
            << trip.Scripts.value(8).toStdString();
        // The identity names its sequence; the sequence's own script carries it on.
        EXPECT_TRUE(trip.Scripts.value(11).contains(
            QStringLiteral("GENERATED BY DEFAULT AS IDENTITY (SEQUENCE NAME public.store_store_id_seq ")))
            << trip.Scripts.value(11).toStdString();
        EXPECT_FALSE(trip.Scripts.value(5).contains(QStringLiteral("CREATE SEQUENCE")))
            << trip.Scripts.value(5).toStdString();
    }
}

namespace {

// The objects of the whole-objects fixture in the order their scripts run: the
// partitioned table without its partitions, its partition by itself; a function by each
// spelling of its signature.
QVector<TObject> wholeObjects(const TDDLOptions& layout)
{
    auto object = [](const char* type, const char* name, const char* schema = "public") {
        return TObject{QLatin1String(type), QString::fromUtf8(name), QLatin1String(schema)};
    };
    TObject events = object("TABLE", "events");
    events.Options = layout;
    events.Options->IncludePartitions = false;
    return {
        object("TABLE", "till", "\"Kasse\""),
        object("FUNCTION", "ov(integer)"),
        object("FUNCTION", "ov(text)"),
        object("FUNCTION", "ov(integer,  text)"),
        object("FUNCTION", "public.ov(public.mood)", ""),
        object("FUNCTION", "ov(public.\"Mood\")"),
        object("TABLE", "accounts"),
        object("FUNCTION", "check_balance"),
        object("TRIGGER", "balance_checked"),
        object("VIEW", "rich_accounts"),
        object("VIEW", "own_accounts"),
        object("VIEW", "account_names"),
        object("FUNCTION", "account_names_insert"),
        object("TRIGGER", "account_names_insert"),
        events,
        object("TABLE", "events_2024"),
        object("FUNCTION", "event_stamp"),
        object("TRIGGER", "event_stamp"),
        object("TABLE", "event_notes"),
        object("TABLE", "scratch"),
        object("TABLE", "pairs"),
        object("TABLE", "tickets"),
        object("TABLE", "ledger"),
        object("TABLE", "ledger_note"),
    };
}

} // namespace

// Each object is scripted whole and as itself: a type or collation in capitals or in
// another schema is not its twin, a function is the overload its signature names, row
// security, view options, rules and storage come along, and nothing the server makes
// with another object (a partition's keys and indexes, its copy of its parent's
// trigger, a foreign key's copies per partition) is made twice; a table without
// columns is made with its comment and its child. The scripts run in an empty
// database, and pg_dump describes it as it describes the source.
TEST(PostgresObjectDDL, ObjectsAreScriptedWholeAndAsThemselves)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TReaderRole reader(adapter);
    QString prelude, schema;
    readFixtureParts("postgres-whole-objects.sql", prelude, schema);
    schema.replace(QStringLiteral("READER"), reader.quoted());
    const TScratchDatabase source(adapter, QStringLiteral("whole"));
    const TClientRun fixture = adapter.Run(source.Name(), prelude + schema, false);
    ASSERT_TRUE(fixture.Succeeded()) << fixture.Errors.toStdString();
    // The table without columns takes its child's rows, and keeps its comment.
    const QString ledger =
        QStringLiteral("INSERT INTO public.ledger_note DEFAULT VALUES; SELECT count(*), "
                       "obj_description('public.ledger'::regclass, 'pg_class') FROM public.ledger;");
    for (const TLayout& layout : BothLayouts()) {
        SCOPED_TRACE(layout.Name);
        TRoundTripSetup setup{prelude, {}, {}};
        QString copied;
        setup.AfterRun = [&](const QString& copy) {
            copied = adapter.Run(copy, ledger, false, {QStringLiteral("-At")}).Output;
        };
        const TRoundTrip trip =
            RoundTrip(adapter, source.Name(), wholeObjects(layout.Options), layout.Options, setup);
        expectSameDescriptions(trip);
        EXPECT_EQ(copied, QStringLiteral("1|Entries of every kind, kept by its children\n"));
    }

    auto object = [](const char* type, const char* name) {
        return TObject{QLatin1String(type), QString::fromUtf8(name), QStringLiteral("public")};
    };
    // The server reads the types of a signature: int is integer.
    EXPECT_EQ(ScriptObject(adapter, source.Name(), object("FUNCTION", "ov(int)"), AllSectionsButDrop()),
              ScriptObject(adapter, source.Name(), object("FUNCTION", "ov(integer)"), AllSectionsButDrop()));
    const std::pair<TObject, QString> refused[] = {
        {object("FUNCTION", "ov"),
         QStringLiteral("FUNCTION public.ov has more than one signature (public.ov(integer), public.ov(text), "
                        "public.ov(a integer, b text), public.ov(mood), public.ov(\"Mood\")): name it with its "
                        "argument types, as public.ov(integer), or by its ObjectId")},
        {object("FUNCTION", "ov(boolean)"), QStringLiteral("FUNCTION public.ov(boolean) not found")},
        {object("FUNCTION", "ov(no_such_type)"), QStringLiteral("ERROR:  type \"no_such_type\" does not exist")},
        {object("TRIGGER", "event_stamp ON events_2024"),
         QStringLiteral("Trigger event_stamp ON public.events_2024 is the server's copy of trigger event_stamp ON "
                        "public.events, made with the partition: script that one")},
    };
    for (const auto& [asked, message] : refused)
        EXPECT_EQ(ScriptError(adapter, source.Name(), asked), message) << asked.Name.toStdString();

    // A login that neither gave nor got the routine's grants gets them all the same, the
    // revoke from PUBLIC too: the routine's ACL is in the catalog every login reads.
    {
        const TReaderRole login(adapter, QStringLiteral("tly_login_"), true);
        const auto limited = loginDataset(source.Name(), login.Name());
        const TDDLOptions options = AllSectionsButDrop();
        for (const char* name : {"ov(text)", "ov(integer)"}) {
            TObjectDDLRequest request;
            request.Drv = ddPGSQL;
            request.ObjectType = QStringLiteral("FUNCTION");
            request.SetObject(QLatin1String(name), QStringLiteral("public"));
            request.Separator = QStringLiteral(";");
            request.Options = &options;
            const QString owners = ScriptObject(adapter, source.Name(), object("FUNCTION", name), options);
            EXPECT_EQ(PGGetObjectDDL(**limited, request), owners) << name;
        }
        EXPECT_TRUE(ScriptObject(adapter, source.Name(), object("FUNCTION", "ov(text)"), options)
                        .contains(QStringLiteral("REVOKE ALL ON FUNCTION public.ov(text) FROM PUBLIC;\r\nGRANT "
                                                 "execute ON FUNCTION public.ov(text) TO ") +
                                  reader.quoted()));

        // A login that reads the table but not its serial column's sequence makes the
        // sequence from its definition, which the catalog shows every login, and says
        // that it leaves out the position; its scripts run, beside the original too.
        const TClientRun granted = adapter.Run(
            source.Name(), QStringLiteral("GRANT SELECT ON public.tickets TO ") + u'"' + login.Name() + u'"', false);
        ASSERT_TRUE(granted.Succeeded()) << granted.Errors.toStdString();
        const QString leftOut = QStringLiteral(
            "-- Left out: the position of sequence public.tickets_id_seq, which this login may not read\r\n");
        auto limitedScript = [&](TObjectDDLRequest request) {
            request.Drv = ddPGSQL;
            request.Separator = QStringLiteral(";");
            request.Options = &options;
            const QString script = PGGenerateObjectDDL(**limited, request);
            EXPECT_TRUE(script.contains(leftOut)) << script.toStdString();
            EXPECT_FALSE(script.contains(QStringLiteral("Cannot extract DDL"))) << script.toStdString();
            return script;
        };
        for (const char* type : {"TABLE", "SEQUENCE"}) {
            const QString script = limitedScript(copyRequest(
                QLatin1String(type), QLatin1String(type == std::string_view("TABLE") ? "tickets" : "tickets_id_seq"),
                QLatin1String(type == std::string_view("TABLE") ? "tickets" : "tickets_id_seq"),
                QStringLiteral("public"), &options));
            const TScratchDatabase empty(adapter, QStringLiteral("serial"));
            const TClientRun run = adapter.Run(empty.Name(), script, false);
            EXPECT_TRUE(run.Succeeded()) << type << run.Errors.toStdString() << script.toStdString();
            if (type == std::string_view("TABLE"))
                EXPECT_TRUE(adapter.Run(empty.Name(), QStringLiteral("INSERT INTO public.tickets (note) VALUES ('c')"),
                                        false)
                                .Succeeded());
        }
        const QString copy = limitedScript(copyRequest(QStringLiteral("TABLE"), QStringLiteral("tickets"),
                                                       QStringLiteral("tickets_copy"), QStringLiteral("public"),
                                                       &options));
        const TClientRun run = adapter.Run(source.Name(), copy + QStringLiteral("\nDROP TABLE public.tickets_copy;"),
                                           false);
        EXPECT_TRUE(run.Succeeded()) << run.Errors.toStdString() << copy.toStdString();
        // The owner's script goes on where the source's sequence would.
        const QString owners = ScriptObject(adapter, source.Name(), object("TABLE", "tickets"), options);
        EXPECT_TRUE(owners.contains(QStringLiteral("ALTER SEQUENCE public.tickets_id_seq\r\n  RESTART WITH 3;")))
            << owners.toStdString();
        EXPECT_FALSE(owners.contains(QStringLiteral("-- Left out:"))) << owners.toStdString();
        // A role that holds a grant in a database cannot be dropped.
        adapter.Run(source.Name(), QStringLiteral("DROP OWNED BY %1;").arg(login.quoted()), true);
    }

    // Beside its original, a copy runs without the rules and the replica identity that
    // name the original's table and index, and says so.
    const TDDLOptions options = AllSectionsButDrop();
    const QString copy = scriptAs(
        adapter, source.Name(),
        copyRequest(QStringLiteral("TABLE"), QStringLiteral("pairs"), QStringLiteral("pairs_copy"), QStringLiteral("public"),
                    &options),
        false);
    EXPECT_TRUE(copy.contains(QStringLiteral(
        "-- Left out: RULE pairs_keep, RULE pairs_told, REPLICA IDENTITY USING INDEX pairs_b\r\n")))
        << copy.toStdString();
    const TClientRun run = adapter.Run(source.Name(), copy, false);
    EXPECT_TRUE(run.Succeeded()) << run.Errors.toStdString() << copy.toStdString();
}

namespace {

// Databases in SQL_ASCII, which keeps any bytes in its texts unchecked.
class TSqlAsciiAdapter : public TPostgresAdapter {
public:
    QString CreateDatabase(const QString& Hint) override
    {
        const QString name = ScratchDatabaseName(Hint);
        RunClient(QStringLiteral("createdb"), connection(superuser())
                                                  << QStringLiteral("-E") << QStringLiteral("SQL_ASCII")
                                                  << QStringLiteral("-T") << QStringLiteral("template0")
                                                  << QStringLiteral("-l") << QStringLiteral("C") << QStringLiteral("-O")
                                                  << user() << name);
        return name;
    }
};

} // namespace

// A SQL_ASCII database's texts may hold bytes that are no UTF-8, which the connection
// cannot take: a table whose columns cannot be read has no script, the server's error
// reaching the caller, and a section that cannot be read (the comment) says so.
TEST(PostgresObjectDDL, WhatTheConnectionCannotReadIsNoScript)
{
    TLY_REQUIRE_SERVER("PG");
    TSqlAsciiAdapter adapter;
    const TScratchDatabase source(adapter, QStringLiteral("ascii"));
    const TClientRun made = adapter.Run(source.Name(),
                                        QStringLiteral("CREATE TABLE cafe (name text DEFAULT E'caf\\xe9');\n"
                                                       "CREATE TABLE menu (id integer);\n"
                                                       "COMMENT ON TABLE menu IS E'caf\\xe9';\n"),
                                        false);
    ASSERT_TRUE(made.Succeeded()) << made.Errors.toStdString();
    const QString refused = ScriptError(adapter, source.Name(),
                                        {QStringLiteral("TABLE"), QStringLiteral("cafe"), QStringLiteral("public")});
    EXPECT_TRUE(refused.contains(QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0xe9")))
        << refused.toStdString();
    const QString menu = ScriptObject(adapter, source.Name(),
                                      {QStringLiteral("TABLE"), QStringLiteral("menu"), QStringLiteral("public")},
                                      AllSectionsButDrop());
    EXPECT_TRUE(menu.contains(QStringLiteral("CREATE TABLE public.menu (\r\n  id integer\r\n);\r\n")))
        << menu.toStdString();
    EXPECT_TRUE(menu.contains(QStringLiteral("-- Add object comments\r\n/* Cannot extract DDL */\r\n")))
        << menu.toStdString();
}

namespace {

// The object's script as the login reads it, with every section but DROP.
QString scriptOn(rtl::TDataSet& dataset, const TObject& object)
{
    const TDDLOptions options = AllSectionsButDrop();
    TObjectDDLRequest request;
    request.Drv = ddPGSQL;
    request.ObjectType = object.Type;
    request.SetObject(object.Name, object.Schema);
    request.Separator = QStringLiteral(";");
    request.Options = &options;
    return PGGetObjectDDL(dataset, request);
}

// Both databases hold them: the schemas, the domain (no script makes one) and a twin
// in public of each object, which a name without its schema would find in the copy.
const char* const searchPathPrelude = R"sql(
CREATE SCHEMA app AUTHORIZATION tly;
CREATE DOMAIN app.ty AS integer CHECK (VALUE > 0);
CREATE SCHEMA ACCT AUTHORIZATION ACCT;
CREATE DOMAIN public.ty AS text;
CREATE TABLE public.t (id integer PRIMARY KEY, via text);
CREATE FUNCTION public.trgf() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN NEW.via := 'public'; RETURN NEW; END$$;
CREATE FUNCTION public.ok(v integer) RETURNS boolean LANGUAGE sql AS 'SELECT true';
CREATE TABLE public.p (id integer PRIMARY KEY);
CREATE SEQUENCE public.c_id_seq START 500;
)sql";

// The objects themselves: app's made by the database's owner, whose search_path the
// database sets to app first; ACCT's by the login of that name, whose own schema the
// default search_path puts first.
const char* const searchPathObjects = R"sql(
SET ROLE tly;
CREATE TABLE app.t (id integer PRIMARY KEY, via text);
CREATE FUNCTION app.trgf() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN NEW.via := 'app'; RETURN NEW; END$$;
CREATE TRIGGER tg BEFORE INSERT ON app.t FOR EACH ROW EXECUTE FUNCTION app.trgf();
CREATE VIEW app.v AS SELECT id, via FROM app.t;
CREATE FUNCTION app.f(x app.ty) RETURNS integer LANGUAGE sql AS 'SELECT x + 1';
CREATE FUNCTION app.ok(v integer) RETURNS boolean LANGUAGE sql AS 'SELECT v > 0';
CREATE TABLE app.c (v integer CONSTRAINT c_v_check CHECK (app.ok(v)));
RESET ROLE;
SET ROLE ACCT;
CREATE TABLE ACCT.p (id integer PRIMARY KEY);
CREATE TABLE ACCT.c (id serial PRIMARY KEY, p integer REFERENCES ACCT.p (id));
RESET ROLE;
)sql";

} // namespace

// Where an object's schema is on the search_path of the login that scripts it (set by
// the database, or the login's own schema, which "$user" puts first), the server leaves
// the schema off what it renders. The scripts name it all the same: run by another
// login into a copy that holds a twin in public of each object, the copy's objects bind
// to their own schema's, and pg_dump describes the copy as it describes the source.
TEST(PostgresObjectDDL, NamesOnTheSearchPathKeepTheirSchemas)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    const TReaderRole login(adapter, QStringLiteral("tly_acct_"), true);
    const QString acct = login.Name();
    const QString prelude = QString::fromUtf8(searchPathPrelude).replace(QStringLiteral("ACCT"), acct);
    const TScratchDatabase source(adapter, QStringLiteral("paths"));
    const TClientRun made = adapter.Run(
        source.Name(),
        prelude + QString::fromUtf8(searchPathObjects).replace(QStringLiteral("ACCT"), acct) +
            QStringLiteral("ALTER DATABASE %1 SET search_path = app, public;").arg(source.Name()),
        true);
    ASSERT_TRUE(made.Succeeded()) << made.Errors.toStdString();

    auto app = [](const char* type, const char* name) {
        return TObject{QLatin1String(type), QLatin1String(name), QStringLiteral("app"), true};
    };
    const QVector<TObject> appObjects{app("TABLE", "t"), app("FUNCTION", "trgf"), app("TRIGGER", "tg"),
                                      app("VIEW", "v"),  app("FUNCTION", "f"),    app("FUNCTION", "ok"),
                                      app("TABLE", "c")};
    const QVector<TObject> acctObjects{{QStringLiteral("TABLE"), QStringLiteral("p"), acct, true},
                                       {QStringLiteral("TABLE"), QStringLiteral("c"), acct, true}};
    QStringList scripts;
    {
        const auto owner = adapter.Dataset(source.Name(), false);
        for (const TObject& object : appObjects)
            scripts << scriptOn(**owner, object);
        const auto own = loginDataset(source.Name(), acct);
        for (const TObject& object : acctObjects)
            scripts << scriptOn(**own, object);
    }
    const TScratchDatabase copy(adapter, QStringLiteral("paths"));
    ASSERT_TRUE(adapter.Run(copy.Name(), prelude, true).Succeeded());
    const QString failure = RunScripts(adapter, copy.Name(), appObjects + acctObjects, scripts);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString expected = adapter.Describe(source.Name());
    const QString copied = adapter.Describe(copy.Name());
    EXPECT_TRUE(expected == copied) << DescriptionDiff(expected, copied).toStdString();

    // The copy's objects call, read and refer to their own schema's.
    struct Use {
        const char* label;
        const char* statements;
        const char* output;  // nullptr: the server refuses the statement
    };
    const Use uses[] = {
        {"the trigger runs app's function", "INSERT INTO app.t VALUES (1) RETURNING via", "app\n"},
        {"the view reads app's table", "SELECT via FROM app.v", "app\n"},
        {"the function takes app's domain", "SELECT app.f(1)", "2\n"},
        {"the check calls app's function", "INSERT INTO app.c VALUES (-1)", nullptr},
        {"the serial takes the schema's sequence",
         "INSERT INTO ACCT.p VALUES (1); INSERT INTO ACCT.c (p) VALUES (1) RETURNING id", "1\n"},
        {"the foreign key refers to the schema's table", "INSERT INTO public.p VALUES (2); INSERT INTO ACCT.c (p) "
                                                         "VALUES (2)", nullptr},
    };
    for (const Use& use : uses) {
        const QString statements = QString::fromUtf8(use.statements).replace(QStringLiteral("ACCT"), acct);
        const TClientRun run = adapter.Run(copy.Name(), statements, true, {QStringLiteral("-At")});
        EXPECT_EQ(run.Succeeded(), use.output != nullptr) << use.label << run.Errors.toStdString();
        if (use.output)
            EXPECT_EQ(run.Output, QLatin1String(use.output)) << use.label;
    }
}

namespace {

// Every hostile name as a table (its key column, a check constraint and its comment
// named alike, a key to the table before, an index the server names), as a trigger
// function and a trigger on its table, and, with a letter in front, as a sequence and
// a view; all in the schema public, named apart from it as the caller names them.
QString postgresHostileFixture(const QStringList& names, QVector<TObject>& objects)
{
    QString fixture;
    QVector<TObject> tables, views, functions, triggers;
    QString previous;
    for (const QString& name : names) {
        const QString quoted = EncloseIdentifier(name, ddPGSQL);
        const QString sequence = EncloseIdentifier(CutToBytes(u's' + name, 63), ddPGSQL);
        const QString view = EncloseIdentifier(CutToBytes(u'v' + name, 63), ddPGSQL);
        const QString literal = SQLStringLiteral(name, ddPGSQL);
        fixture += QStringLiteral("CREATE TABLE public.%1 (%1 integer NOT NULL PRIMARY KEY, note text DEFAULT %2%3, "
                                  "CONSTRAINT %1 CHECK (%1 > 0));\n"
                                  "CREATE INDEX ON public.%1 (note);\n"
                                  "COMMENT ON TABLE public.%1 IS %2;\n"
                                  "CREATE SEQUENCE public.%4 START 5;\n"
                                  "CREATE VIEW public.%5 AS SELECT %1, note FROM public.%1;\n"
                                  "CREATE FUNCTION public.%1() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; "
                                  "END$$;\n"
                                  "CREATE TRIGGER %1 BEFORE INSERT ON public.%1 FOR EACH ROW EXECUTE FUNCTION "
                                  "public.%1();\n")
                       .arg(quoted, literal,
                            previous.isEmpty() ? QString()
                                               : QStringLiteral(", prev integer REFERENCES public.") + previous,
                            sequence, view);
        previous = quoted;
        const QString schema = QStringLiteral("public");
        objects << TObject{QStringLiteral("SEQUENCE"), sequence, schema};
        tables << TObject{QStringLiteral("TABLE"), quoted, schema};
        views << TObject{QStringLiteral("VIEW"), view, schema};
        functions << TObject{QStringLiteral("FUNCTION"), quoted, schema};
        triggers << TObject{QStringLiteral("TRIGGER"), quoted + QStringLiteral(" ON ") + quoted, schema};
    }
    objects << tables << views << functions << triggers;
    return fixture;
}

} // namespace

// Names that real schemas hold round-trip in both layouts: each object is found by its
// name, its schema given apart, and written so that the server reads the same name
// back.
TEST(PostgresObjectDDL, HostileNamesRoundTrip)
{
    TLY_REQUIRE_SERVER("PG");
    TPostgresAdapter adapter;
    // The limit is 63 bytes: 31 two-byte letters and one more.
    const QString atLimit = QString(31, QChar(0xE4)) + u'x';
    ASSERT_EQ(atLimit.toUtf8().size(), 63);
    QVector<TObject> objects;
    const QString fixture = postgresHostileFixture(HostileNames(true, atLimit), objects);
    const TScratchDatabase source(adapter, QStringLiteral("hostile"));
    const TClientRun made = adapter.Run(source.Name(), fixture, false);
    ASSERT_TRUE(made.Succeeded()) << made.Errors.toStdString();
    for (const TLayout& layout : BothLayouts()) {
        SCOPED_TRACE(layout.Name);
        expectSameDescriptions(RoundTrip(adapter, source.Name(), objects, layout.Options));
    }
    // One that the catalog does not hold is an error, never an empty script: each type
    // that PostgreSQL scripts (jobs in the cron test). An extension that is only
    // available is not in the database.
    struct Missing {
        const char* type;
        const char* name;
        bool privileged;  // a subscription is read by the superuser
        const char* message;
    };
    const Missing missing[] = {
        {"TABLE", "\"no.such\"", false, "TABLE public.\"no.such\" not found"},
        {"VIEW", "\"no.such\"", false, "VIEW public.\"no.such\" not found"},
        {"SEQUENCE", "\"no.such\"", false, "SEQUENCE public.\"no.such\" not found"},
        {"FUNCTION", "\"no.such\"", false, "FUNCTION public.\"no.such\" not found"},
        {"PROCEDURE", "\"no.such\"", false, "PROCEDURE public.\"no.such\" not found"},
        {"AGGREGATE", "\"no.such\"", false, "AGGREGATE public.\"no.such\" not found"},
        {"FUNCTION", "\"no.such\"(integer)", false, "FUNCTION public.\"no.such\"(integer) not found"},
        {"PROCEDURE", "\"no.such\"()", false, "PROCEDURE public.\"no.such\"() not found"},
        {"TRIGGER", "\"no.such\"", false, "TRIGGER public.\"no.such\" not found"},
        {"ROLE", "\"no.such\"", false, "ROLE \"no.such\" not found"},
        {"USER", "\"no.such\"", false, "USER \"no.such\" not found"},
        {"PUBLICATION", "\"no.such\"", false, "PUBLICATION \"no.such\" not found"},
        {"SUBSCRIPTION", "\"no.such\"", true, "SUBSCRIPTION \"no.such\" not found"},
        {"DATABASE LINK", "\"no.such\"", false, "DATABASE LINK \"no.such\" not found"},
        {"EXTENSION", "\"no.such\"", false, "EXTENSION \"no.such\" not found"},
        {"EXTENSION", "hstore", false, "EXTENSION hstore not found"},
    };
    for (const Missing& m : missing)
        EXPECT_EQ(ScriptError(adapter, source.Name(),
                              {QLatin1String(m.type), QLatin1String(m.name), QStringLiteral("public"), m.privileged}),
                  QLatin1String(m.message))
            << m.type;
}
