select a, "b c", [d] from t -- note
where x = :p and y = ? /* block */ order by 1 desc, 'z' ;