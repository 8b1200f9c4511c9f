-- Server database. Type tokens: {ID} identity key, {T} text compared without case, {I} integer,
-- {F} floating point, {DT} date-time, {B} boolean, {BLOB} binary; {FALSE}/{TRUE} boolean literals.
create table userk (
    dm {T} primary key,
    pd {T} not null default '',
    userid {T} not null default '' unique,
    loginuser {T} not null default '',
    grant1 {T} not null default '',
    ckmc {T} not null default ''
);

create table fcd (
    ownerename {T} primary key,
    ownercname {T} not null default ''
);

create table scd (
    ownerename {T} not null,
    funcename {T} primary key,
    funccname {T} not null default ''
);

create table yhqxb (
    iid {ID},
    loginuser {T} not null,
    funcename {T} not null,
    funccname {T} not null default ''
);
create index yhqxb_loginuser on yhqxb (loginuser, funcename);

create table dd_jfcsb (
    iid {ID},
    jfbl1 {F} not null default 0,
    jfbl2 {F} not null default 0
);

create table dd_khmcb (
    iid {ID},
    khbh {T} not null unique,
    khmc {T} not null default '',
    jf {F} not null default 0
);
