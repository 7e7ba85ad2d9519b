-- Q_Local: the companies the user may work for.
SELECT /* PRG # 3739 */ e.codigo_empresa, '(' || to_char(e.codigo_empresa, '09') || ') ' || COALESCE(e.razao_social, '') AS razao_social,
       e.cidade
  FROM korvo_fis.empresa e
 WHERE e.codigo_empresa IN (SELECT perm.codigo_empresa FROM korvo.empresas_permitidas perm)
 ORDER BY 2
