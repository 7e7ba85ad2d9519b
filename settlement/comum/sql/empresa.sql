-- Q_Empresa: the company filter, every permitted company and code 0 for all of them.
SELECT /* PRG # 3739 */ x.codigo_empresa, x.razao_social, x.cidade
  FROM (SELECT e.codigo_empresa, '(' || to_char(e.codigo_empresa, '09') || ') ' || COALESCE(e.razao_social, '') AS razao_social,
               e.cidade
          FROM korvo_fis.empresa e
         WHERE e.codigo_empresa IN (SELECT perm.codigo_empresa FROM korvo.empresas_permitidas perm)
        UNION ALL
        SELECT 0, '(0) <Todas> ', CAST(NULL AS varchar)) x
 ORDER BY 2
