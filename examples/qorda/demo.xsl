<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows a saved department document in a web browser: the department as a heading and its
     employees as a table, in the order of the document. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/">
    <html lang="ja">
      <head>
        <meta charset="UTF-8"/>
        <title>部門 <xsl:value-of select="DEPT/deptno"/></title>
        <style>
          body { font-family: "IPAGothic", "MS Gothic", sans-serif; margin: 2em; }
          table { border-collapse: collapse; }
          th, td { border: 1px solid #888; padding: 0.2em 0.8em; }
          th { background: #eee; }
          td.number { text-align: right; }
        </style>
      </head>
      <body>
        <xsl:apply-templates select="DEPT"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="DEPT">
    <h1>
      <xsl:value-of select="deptno"/>
      <xsl:text> </xsl:text>
      <xsl:value-of select="dname"/>
    </h1>
    <table>
      <tr>
        <th>社員番号</th>
        <th>氏名</th>
        <th>職種</th>
        <th>上司</th>
        <th>入社日</th>
      </tr>
      <xsl:for-each select="EMP">
        <tr>
          <td class="number"><xsl:value-of select="empno"/></td>
          <td><xsl:value-of select="ename"/></td>
          <td><xsl:value-of select="job"/></td>
          <td class="number"><xsl:value-of select="mgr"/></td>
          <td><xsl:value-of select="hiredate"/></td>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:if test="not(EMP)">
      <p>社員は登録されていません。</p>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
