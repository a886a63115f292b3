-- The rows that must exist before the first start; the same text for every
-- engine. Marks: the admin password hash, the admin permissions, the
-- organisation's name.
insert into a_czyh(姓名, 密码, 权限) values ('admin', ?, ?);
insert into a_zcxx(项目, 内容) values ('注册单位', ?);
insert into a_zcxx(项目, 内容) values ('结算方式', '四舍五入法');
insert into a_zcxx(项目, 内容) values ('粮食品种', '/');
insert into a_zcxx(项目, 内容) values ('粮食等级', '/');
insert into a_zcxx(项目, 内容) values ('车辆型号', '/');
insert into a_zcxx(项目, 内容) values ('销售客户', '/');
insert into a_zcxx(项目, 内容) values ('销售车号', '/');
insert into a_zcxx(项目, 内容) values ('销售车型', '/');
insert into a_fmsz(LF, TP) values (0, 0);
