-- Due-date release of a payable title: 1 when LIBERACAO_VENCIMENTO releases that due date of that
-- company's, supplier's and number's title for that user, 0 otherwise. It is asked only for a term
-- shorter than the minimum, so a date from today on is no release by itself.
CREATE TABLE IF NOT EXISTS korvo_fin.liberacao_vencimento (
  codigo_empresa     numeric,
  codigo_fornecedor  numeric,
  numero_titulo      varchar(30),
  usuario_liberado   varchar(60),
  data_vencimento    timestamp(0)
);

CREATE OR REPLACE FUNCTION pkg_titulo_pagar.liberacaovencimentopagar(
  codigo_empresa numeric, codigo_fornecedor numeric, numero_titulo text,
  usuario_liberado text, data_vencimento timestamp) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF data_vencimento IS NULL THEN
    RETURN 0;
  END IF;
  IF EXISTS (SELECT 1 FROM korvo_fin.liberacao_vencimento l
              WHERE l.codigo_empresa = liberacaovencimentopagar.codigo_empresa
                AND l.codigo_fornecedor = liberacaovencimentopagar.codigo_fornecedor
                AND l.numero_titulo = liberacaovencimentopagar.numero_titulo
                AND upper(btrim(l.usuario_liberado)) = upper(btrim(liberacaovencimentopagar.usuario_liberado))
                AND l.data_vencimento::date = liberacaovencimentopagar.data_vencimento::date) THEN
    RETURN 1;
  END IF;
  RETURN 0;
END $$;
