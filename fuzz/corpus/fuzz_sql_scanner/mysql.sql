insert into `t` values ('it\'s -- x', @v, 1.5e3, 0x1F, #c
2); call p(:a)