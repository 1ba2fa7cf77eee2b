#!/usr/bin/env bash
# The main job on the example database: totals per region, read through the report
# engine's own SQLite data access and formatted by its number and date routines (all
# through xrprobe until the report engine lands).
set -euo pipefail
bin="$1"; db="$2"

sql="select r.name as region, count(*) as orders, coalesce(sum(o.amount), 0) as amount,
            julianday(max(o.order_date)) - julianday('1899-12-30') as last_order
     from orders o join customers c using (customer_id) join regions r using (region_id)
     group by r.name order by r.name"
rows=$(printf 'FD\tSQLite\t%s\t%s\n' "$db" "${sql//$'\n'/ }" | "$bin/xrprobe" Query | tail -n +2)
if [ -z "$rows" ] || [[ "$rows" == '!'* ]]; then
  echo "main job: the query failed: $rows" >&2
  exit 1
fi

regions=$(cut -f1 <<<"$rows")
counts=$(cut -f2 <<<"$rows")
amounts=$(cut -f3 <<<"$rows" | sed 's/^/#,##0.00\t/' | "$bin/xrprobe" FormatFloat)
dates=$(cut -f4 <<<"$rows" | sed 's/^/dd mmm yyyy\t/' | "$bin/xrprobe" FormatDateTime)

echo "Sales by region"
printf '%-10s %7s %14s  %s\n' "Region" "Orders" "Amount" "Last order"
paste <(echo "$regions") <(echo "$counts") <(echo "$amounts") <(echo "$dates") |
  while IFS=$'\t' read -r region count amount date; do
    printf '%-10s %7s %14s  %s\n' "$region" "$count" "$amount" "$date"
  done

# The example report (examples/sales.drq) formatted by the report engine: a static
# report and each page as a PNG picture, beside the database.
out="$(dirname "$db")/sales-report"
mkdir -p "$out"
read -r pages records < <(printf '%s\t%s\t%s\n' "$(dirname "${BASH_SOURCE[0]}")/sales.drq" "$db" "$out/sales.srq" |
  "$bin/xrprobe" FormatPages | tr '\t' ' ')
if [ -z "${records:-}" ]; then
  echo "main job: the example report could not be formatted: $pages" >&2
  exit 1
fi
for ((k = 1; k <= pages; k++)); do
  printf '%s\t%d\t100\t%s\n' "$out/sales.srq" "$k" "$out/page-$k.png"
done | "$bin/xrprobe" DrawPage >/dev/null
echo
echo "Example report: $records records on $pages pages in $out (sales.srq, page-1.png to page-$pages.png)"
