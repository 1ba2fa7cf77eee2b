// PostgreSQL object DDL scripts proven on the test command's server: objects made in a
// scratch database are scripted with every section but DROP, the scripts run in a fresh
// database through psql -v ON_ERROR_STOP=1, and pg_dump --schema-only describes both
// alike.

#include "RoundTripPostgres.h"
#include "dialects/xrUtils_PGSQL.h"
#include "platform/rtl/rtlStringList.h"

#include <QCoreApplication>

using namespace roundtrip;
using dialecttest::ServerDataset;

namespace {

// A role with a mixed-case name of this process, for the grants; dropped at the end.
class TReaderRole {
public:
    explicit TReaderRole(TPostgresAdapter& Adapter)
        : adapter_(Adapter), name_(QStringLiteral("Tly Reader %1").arg(QCoreApplication::applicationPid()))
    {
        adapter_.Run(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE ") + quoted() + QStringLiteral(" NOLOGIN"),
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
CREATE TABLE sales.rooms (room integer, during tsrange,
  CONSTRAINT rooms_no_overlap EXCLUDE USING gist (room WITH =, during WITH &&));
COMMENT ON TABLE sales.orders IS 'Orders, it''s said';
COMMENT ON COLUMN sales.orders.note IS E'Free text \\ with a backslash';
GRANT SELECT ON sales.orders TO READER;
GRANT UPDATE (note, amount) ON sales.orders TO READER WITH GRANT OPTION;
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
SELECT nextval('sales.asc_seq'), nextval('sales.asc_seq');
CREATE SEQUENCE sales.desc_seq INCREMENT -2 MAXVALUE 100 START 100;
SELECT nextval('sales.desc_seq'), nextval('sales.desc_seq'), nextval('sales.desc_seq');
CREATE SEQUENCE sales.unused_seq AS integer START 7;
)sql";

QVector<TObject> salesObjects()
{
    auto object = [](const char* type, const char* name) {
        return TObject{QLatin1String(type), QLatin1String(name), QStringLiteral("sales")};
    };
    return {
        TObject{QStringLiteral("EXTENSION"), QStringLiteral("btree_gist"), QString()},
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
        const TRoundTrip trip = RoundTrip(adapter, source.Name(), salesObjects(), options,
                                          {QStringLiteral("CREATE SCHEMA sales;"), {}});
        expectSameDescriptions(trip);
    }
}
