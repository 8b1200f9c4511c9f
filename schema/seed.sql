-- Seed rows of a new server database. :adminpd is the administrator's password hash.

insert into dd_ckmcb (ckbh, ckmc, sfzck) values ('001', '主仓库', '是');

insert into userk (dm, pd, userid, loginuser, grant1, ckmc)
values ('admin', :adminpd, '001', 'admin', '所有', '主仓库');

-- The function catalogue names the main menu's groups and their items, in menu order.
insert into fcd (ownerename, ownercname) values ('m_jcsjgl', '基础数据管理');
insert into fcd (ownerename, ownercname) values ('m_ddgl', '日常管理');
insert into fcd (ownerename, ownercname) values ('m_ddcx', '查询管理');
insert into fcd (ownerename, ownercname) values ('m_xtwh', '系统维护管理');
insert into fcd (ownerename, ownercname) values ('m_help', '帮助');

insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_khgl', '客户管理');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_gysgl', '供应商管理');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_spsz', '物料/商品资料设置');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_ywygl', '员工登记管理');
insert into scd (ownerename, funcename, funccname) values ('m_jcsjgl', 's_jcsz', '基础数据设置');
insert into scd (ownerename, funcename, funccname) values ('m_ddgl', 'N1', '物料入库管理');
insert into scd (ownerename, funcename, funccname) values ('m_ddgl', 'N23', '领料管理');
insert into scd (ownerename, funcename, funccname) values ('m_ddgl', 's_ckdgl', '产品销售管理');
insert into scd (ownerename, funcename, funccname) values ('m_ddgl', 'N3', '物料库存管理');
insert into scd (ownerename, funcename, funccname) values ('m_ddgl', 'N33', '财务收支管理');
insert into scd (ownerename, funcename, funccname) values ('m_ddgl', 'N29', '财务收款对账管理');
insert into scd (ownerename, funcename, funccname) values ('m_ddgl', 'N5', '供应商应付款统计');
insert into scd (ownerename, funcename, funccname) values ('m_ddgl', 'N13', '客户应收款统计');
insert into scd (ownerename, funcename, funccname) values ('m_ddcx', 's_yskcx', '销售收款明细查询');
insert into scd (ownerename, funcename, funccname) values ('m_ddcx', 's_yfkcx', '物料入库付款明细查询');
insert into scd (ownerename, funcename, funccname) values ('m_ddcx', 's_ckhzcx', '销售出库汇总查询');
insert into scd (ownerename, funcename, funccname) values ('m_ddcx', 'N14', '物料入库明细查询');
insert into scd (ownerename, funcename, funccname) values ('m_ddcx', 'N22', '产品销售明细查询');
insert into scd (ownerename, funcename, funccname) values ('m_xtwh', 'N49', '操作员管理');
insert into scd (ownerename, funcename, funccname) values ('m_xtwh', 'N50', '操作员授权管理');
insert into scd (ownerename, funcename, funccname) values ('m_help', 'N12', '软件使用说明');
insert into scd (ownerename, funcename, funccname) values ('m_help', 'N6', '在线帮助');

-- The administrator holds every function, the rows that "全部授权" writes: groups, then items.
insert into yhqxb (loginuser, funcename, funccname) select 'admin', ownerename, ownercname from fcd;
insert into yhqxb (loginuser, funcename, funccname) select 'admin', funcename, funccname from scd;

insert into dd_yfgsmcb (gsmc, gsdz, gsdh, gscz, gslxr, gskhyh, gszh, gssh)
values ('', '', '', '', '', '', '', '');

insert into dd_jfcsb (jfbl1, jfbl2) values (10, 1);
