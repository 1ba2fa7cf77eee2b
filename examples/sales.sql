-- The example database: sqlite3 examples/sales.sqlite < examples/sales.sql
-- Orders with regions and customers (one with a Cyrillic name), dates, amounts
-- with NULLs, a Boolean column and long notes. Generated rows are deterministic.

CREATE TABLE regions (
  region_id INTEGER PRIMARY KEY,
  name      VARCHAR(40) NOT NULL
);
INSERT INTO regions VALUES (1, 'North'), (2, 'South'), (3, 'East'), (4, 'West');

CREATE TABLE customers (
  customer_id INTEGER PRIMARY KEY,
  name        VARCHAR(80) NOT NULL,
  region_id   INTEGER NOT NULL REFERENCES regions(region_id),
  since       DATE
);
INSERT INTO customers VALUES
  (1, 'Acme Tools Ltd', 1, '2019-03-14'),
  (2, 'Blue River Trading', 2, '2020-07-01'),
  (3, 'Дніпро Трейд', 3, '2018-11-23'),
  (4, 'Kessler & Söhne GmbH', 4, '2021-02-08'),
  (5, 'Northwind Supplies', 1, '2017-05-30'),
  (6, 'O''Brien Hardware', 2, NULL),
  (7, 'Pacific Office Co.', 3, '2022-09-12'),
  (8, 'Zeta Components', 4, '2016-01-04');

CREATE TABLE orders (
  order_id    INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL REFERENCES customers(customer_id),
  order_date  DATE NOT NULL,
  amount      NUMERIC(12,2),
  paid        BOOLEAN NOT NULL,
  notes       TEXT
);

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO orders (order_id, customer_id, order_date, amount, paid, notes)
SELECT i,
       (i * 7) % 8 + 1,
       date('2024-01-01', '+' || ((i * 37) % 366) || ' days'),
       CASE WHEN i % 23 = 0 THEN NULL ELSE round(((i * 7919) % 100000) / 100.0 + 10, 2) END,
       (i % 3 <> 0),
       CASE WHEN i % 10 = 0
            THEN 'Delivery to the back entrance between 8 and 10 in the morning; call the warehouse '
                 || 'manager first, as the loading dock is shared with two other tenants and the '
                 || 'gate is locked outside these hours. Order ' || i || '.'
            WHEN i % 4 = 0 THEN 'Rush order'
            ELSE NULL END
FROM n;
