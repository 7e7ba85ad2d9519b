-- Q_ValidaConta: a ledger account by its number, of the company or of its head company.
SELECT /* PRG # 3739 */ c.codigo_conta_contabil, pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) AS possui_filhos
  FROM korvo_fis.conta_contabil c
 WHERE c.conta = :numero_conta
   AND (c.codigo_empresa = :codigo_empresa
        OR c.codigo_empresa IN (SELECT fl.codigo_empresa FROM korvo_fis.filial fl WHERE fl.codigo_empresa_filial = :codigo_empresa))
 ORDER BY CASE WHEN c.codigo_empresa = :codigo_empresa THEN 0 ELSE 1 END, c.codigo_conta_contabil
