-- The sample database of the department screen: the departments and employees of the sample
-- data documents (dept10.xml, dept20.xml) and one department more. Text is UTF-8. Dates are
-- written as the screen's date fields give them, with to_date. An SQLite database named
-- demo.db beside this file is made from it the first time it is opened.
BEGIN;

CREATE TABLE DEPT (
    deptno   NUMERIC(2) PRIMARY KEY,
    dname    VARCHAR(14)
);

CREATE TABLE EMP (
    empno    NUMERIC(4) PRIMARY KEY,
    deptno   NUMERIC(2) NOT NULL REFERENCES DEPT (deptno),
    ename    VARCHAR(10),
    job      VARCHAR(9),
    mgr      NUMERIC(4),
    hiredate DATE
);

INSERT INTO DEPT (deptno, dname) VALUES (10, '企画①～㈱');
INSERT INTO DEPT (deptno, dname) VALUES (20, '営業部 & 販売');
INSERT INTO DEPT (deptno, dname) VALUES (30, '総務部');

INSERT INTO EMP VALUES (7001, 10, '山田太郎', '部長', NULL, to_date('19980401000000','yyyymmddhh24miss'));
INSERT INTO EMP VALUES (7002, 10, '佐藤花子', '課長', 7001, to_date('20011001000000','yyyymmddhh24miss'));
INSERT INTO EMP VALUES (7003, 10, '鈴木一郎', '主任', 7002, to_date('20040601000000','yyyymmddhh24miss'));
INSERT INTO EMP VALUES (7004, 10, '髙橋健', '社員', 7003, to_date('20100401000000','yyyymmddhh24miss'));
INSERT INTO EMP VALUES (7101, 20, '伊藤誠', '部長', NULL, to_date('19950401000000','yyyymmddhh24miss'));
INSERT INTO EMP VALUES (7102, 20, '渡辺さくら', '営業', 7101, to_date('20030715000000','yyyymmddhh24miss'));
INSERT INTO EMP VALUES (7103, 20, '中村①', '営業', 7101, NULL);
INSERT INTO EMP VALUES (7201, 30, '小林由美', '課長', NULL, to_date('20000301000000','yyyymmddhh24miss'));
INSERT INTO EMP VALUES (7202, 30, 'O''Brien', '社員', 7201, to_date('20150601000000','yyyymmddhh24miss'));

COMMIT;
