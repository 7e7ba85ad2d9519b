-- Who may use what: companies, occurrence kinds, suppliers.

-- 1 when the current user may work for the company, else 0.
CREATE OR REPLACE FUNCTION korvo.permissao_empresa(empresa numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korvo.empresas_permitidas p WHERE p.codigo_empresa = empresa) THEN 1 ELSE 0 END
$$;

-- 1 when the current user may record the occurrence kind: a kind that lists users is theirs only.
CREATE OR REPLACE FUNCTION pkg_ocorrencia_pagar.permissao_usuario(ocorrencia numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM korvo_fin.ocorrencia_pagar_usuario u WHERE u.id_ocorrencia_pagar = ocorrencia)
                OR EXISTS (SELECT 1 FROM korvo_fin.ocorrencia_pagar_usuario u
                            WHERE u.id_ocorrencia_pagar = ocorrencia AND u.usuario = upper(current_user))
              THEN 1 ELSE 0 END
$$;

-- The supplier's situation for new operations: "B" when blocked, else its SITUACAO; null for an
-- unknown supplier.
CREATE OR REPLACE FUNCTION korvo_mat.situacao_fornecedor(fornecedor numeric) RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN f.bloqueado = 1 THEN 'B' ELSE f.situacao END
    FROM korvo_mat.fornecedor f WHERE f.codigo_fornecedor = fornecedor
$$;
