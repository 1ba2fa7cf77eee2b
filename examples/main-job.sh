#!/usr/bin/env bash
# The main job on the example database: totals per region, with the amounts and dates
# formatted by the report engine's own number and date routines (through xrprobe).
set -euo pipefail
bin="$1"; db="$2"

names=$(sqlite3 "$db" "select r.name from orders o join customers c using (customer_id)
                       join regions r using (region_id) group by r.name order by r.name")
amounts=$(sqlite3 -separator $'\t' "$db" \
  "select '#,##0.00', coalesce(sum(o.amount), 0) from orders o join customers c using (customer_id)
   join regions r using (region_id) group by r.name order by r.name" | "$bin/xrprobe" FormatFloat)
dates=$(sqlite3 -separator $'\t' "$db" \
  "select 'dd mmm yyyy', julianday(max(o.order_date)) - julianday('1899-12-30') from orders o
   join customers c using (customer_id) join regions r using (region_id) group by r.name order by r.name" |
  "$bin/xrprobe" FormatDateTime)

echo "Sales by region ($(sqlite3 "$db" 'select count(*) from orders') orders)"
printf '%-10s %14s  %s\n' "Region" "Amount" "Last order"
paste <(echo "$names") <(echo "$amounts") <(echo "$dates") |
  while IFS=$'\t' read -r name amount date; do printf '%-10s %14s  %s\n' "$name" "$amount" "$date"; done
