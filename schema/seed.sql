-- Seed rows of a new server database. :adminpd is the administrator's password hash.
insert into userk (dm, pd, userid, loginuser, grant1, ckmc)
values ('admin', :adminpd, '001', 'admin', '所有', '');

insert into dd_jfcsb (jfbl1, jfbl2) values (10, 1);
