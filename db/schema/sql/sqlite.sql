-- The ten tables of the depot on SQLite.
--
-- Every table is STRICT, so a text that a number or key column cannot take
-- ("abc" as a weight, "" as a price) is refused instead of being kept as
-- text. Numbers are REAL (the replacement round() works on their decimal
-- form). Date columns are TEXT under the collation granary_datetime, so that
-- "yyyy-mm-dd" equals "yyyy-mm-dd 00:00:00" and the day bounds
-- "yyyy-mm-dd 00:00:00" to "yyyy-mm-dd 23:59:59" include it; a CHECK refuses
-- texts that are not dates and a trigger keeps the canonical text
-- ("yyyy-mm-dd" at midnight, else "yyyy-mm-dd hh:mm:ss"), as a timestamp
-- column shows it. 序号 is never written and stays NULL.
--
-- Keys are AUTOINCREMENT: a plain rowid key hands the highest key out again
-- once its row is deleted, and a screen still holding the old key (a stale
-- list, the ID of an operator deleted while logged in) would then act on the
-- new row. An identity never gives a key twice.

CREATE TABLE a_czyh (
    序号 INTEGER,
    姓名 TEXT,
    密码 TEXT,
    权限 TEXT,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
) STRICT;

CREATE TABLE a_zcxx (
    项目 TEXT,
    内容 TEXT NOT NULL
) STRICT;

CREATE TABLE a_fmsz (
    LF INTEGER,
    TP INTEGER
) STRICT;

CREATE TABLE a_sxt (
    IP地址 TEXT,
    用户名 TEXT,
    密码 TEXT,
    端口 TEXT,
    通道 TEXT,
    id INTEGER PRIMARY KEY AUTOINCREMENT
) STRICT;

CREATE TABLE b_slinfo (
    收购单号 TEXT,
    姓名 TEXT,
    电话 TEXT,
    身份证 TEXT,
    车辆类别 TEXT,
    车牌号 TEXT,
    品种 TEXT,
    等级 TEXT,
    水分 TEXT,
    杂质 TEXT,
    生霉率 TEXT,
    出米率 TEXT,
    单价 REAL,
    日期 TEXT COLLATE granary_datetime CHECK (日期 IS NULL OR granary_datetime(日期) IS NOT NULL),
    状态 TEXT,
    毛重 REAL,
    皮重 REAL,
    净重 REAL,
    应付金额 REAL,
    实付金额 REAL,
    序号 INTEGER,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
) STRICT;

CREATE TRIGGER b_slinfo_日期_inserted AFTER INSERT ON b_slinfo
WHEN NEW.日期 IS NOT granary_datetime(NEW.日期) COLLATE BINARY
BEGIN
    UPDATE b_slinfo SET 日期 = granary_datetime(日期) WHERE ID = NEW.ID;
END;

CREATE TRIGGER b_slinfo_日期_updated AFTER UPDATE OF 日期 ON b_slinfo
WHEN NEW.日期 IS NOT granary_datetime(NEW.日期) COLLATE BINARY
BEGIN
    UPDATE b_slinfo SET 日期 = granary_datetime(日期) WHERE ID = NEW.ID;
END;

CREATE TABLE c_slingo (
    收购单号 TEXT,
    客户名称 TEXT,
    车辆类别 TEXT,
    车辆牌号 TEXT,
    品名 TEXT,
    等级 TEXT,
    单价 REAL,
    销售日期 TEXT COLLATE granary_datetime CHECK (销售日期 IS NULL OR granary_datetime(销售日期) IS NOT NULL),
    状态 TEXT,
    本地毛重 REAL,
    本地皮重 REAL,
    客户毛重 REAL,
    客户皮重 REAL,
    客户净重 REAL,
    总价 REAL,
    序号 INTEGER,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
) STRICT;

CREATE TRIGGER c_slingo_销售日期_inserted AFTER INSERT ON c_slingo
WHEN NEW.销售日期 IS NOT granary_datetime(NEW.销售日期) COLLATE BINARY
BEGIN
    UPDATE c_slingo SET 销售日期 = granary_datetime(销售日期) WHERE ID = NEW.ID;
END;

CREATE TRIGGER c_slingo_销售日期_updated AFTER UPDATE OF 销售日期 ON c_slingo
WHEN NEW.销售日期 IS NOT granary_datetime(NEW.销售日期) COLLATE BINARY
BEGIN
    UPDATE c_slingo SET 销售日期 = granary_datetime(销售日期) WHERE ID = NEW.ID;
END;

CREATE TABLE b_fkinfo (
    付款金额 REAL,
    付款人 TEXT,
    付款日期 TEXT COLLATE granary_datetime CHECK (付款日期 IS NULL OR granary_datetime(付款日期) IS NOT NULL),
    销账 TEXT,
    备注 TEXT,
    FKID INTEGER,
    序号 INTEGER,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
) STRICT;

CREATE TRIGGER b_fkinfo_付款日期_inserted AFTER INSERT ON b_fkinfo
WHEN NEW.付款日期 IS NOT granary_datetime(NEW.付款日期) COLLATE BINARY
BEGIN
    UPDATE b_fkinfo SET 付款日期 = granary_datetime(付款日期) WHERE ID = NEW.ID;
END;

CREATE TRIGGER b_fkinfo_付款日期_updated AFTER UPDATE OF 付款日期 ON b_fkinfo
WHEN NEW.付款日期 IS NOT granary_datetime(NEW.付款日期) COLLATE BINARY
BEGIN
    UPDATE b_fkinfo SET 付款日期 = granary_datetime(付款日期) WHERE ID = NEW.ID;
END;

CREATE TABLE d_fkinfo (
    发款人 TEXT,
    收款人 TEXT,
    金额 REAL,
    日期 TEXT COLLATE granary_datetime CHECK (日期 IS NULL OR granary_datetime(日期) IS NOT NULL),
    标识 TEXT,
    序号 INTEGER,
    ID INTEGER PRIMARY KEY AUTOINCREMENT
) STRICT;

CREATE TRIGGER d_fkinfo_日期_inserted AFTER INSERT ON d_fkinfo
WHEN NEW.日期 IS NOT granary_datetime(NEW.日期) COLLATE BINARY
BEGIN
    UPDATE d_fkinfo SET 日期 = granary_datetime(日期) WHERE ID = NEW.ID;
END;

CREATE TRIGGER d_fkinfo_日期_updated AFTER UPDATE OF 日期 ON d_fkinfo
WHEN NEW.日期 IS NOT granary_datetime(NEW.日期) COLLATE BINARY
BEGIN
    UPDATE d_fkinfo SET 日期 = granary_datetime(日期) WHERE ID = NEW.ID;
END;

-- The amounts start at 0, so that a person without transfers, payments or
-- hand-ins in the period still gets a number for what should come back and
-- what is still missing.
CREATE TABLE d_fkhz (
    序号 INTEGER,
    姓名 TEXT,
    发款金额 REAL DEFAULT 0,
    已付金额 REAL DEFAULT 0,
    应缴金额 REAL DEFAULT 0,
    实缴金额 REAL DEFAULT 0,
    未缴金额 REAL GENERATED ALWAYS AS (应缴金额 - 实缴金额) VIRTUAL
) STRICT;

CREATE TABLE d_fkhz_hzxm (
    姓名 TEXT
) STRICT;
