-- Local work file of one workstation; same type tokens as server.sql.
create table dd_rkmxbls (
    iid {ID},
    ddbh {T} not null default '',
    sl {F} not null default 0,
    dj {F} not null default 0,
    je {F} not null default 0,
    zdjh {T} not null default '',
    ddzt {T} not null default '未打印'
);
