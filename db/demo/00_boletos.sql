-- Helpers of the demo data: every demo boleto and bill is built from its parts here, so that its
-- check digits, due-date factor and amount are those a bank verifies. Loaded before the other demo
-- files; each of them may use these functions.

DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'demo') THEN
    CREATE SCHEMA demo;
  END IF;
END $$;

-- The due-date factor: days since 07/10/1997; from 22/02/2025 (10000 days) it counts again from 1000.
CREATE OR REPLACE FUNCTION demo.fator_vencimento(d date) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d - DATE '1997-10-07' > 9999 THEN ((d - DATE '1997-10-07' - 1000) % 9000) + 1000
              ELSE d - DATE '1997-10-07' END
$$;

-- Modulo 10 of the digits, weights 2, 1, 2, ... from the right, the digits of each product added.
CREATE OR REPLACE FUNCTION demo.dv_modulo10(s text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE soma integer := 0; peso integer := 2; p integer;
BEGIN
  FOR i IN REVERSE length(s)..1 LOOP
    p := substr(s, i, 1)::integer * peso;
    soma := soma + p / 10 + p % 10;
    peso := 3 - peso;
  END LOOP;
  RETURN (10 - soma % 10) % 10;
END $$;

-- The sum of the digits weighted 2 to 9 from the right, the base of both modulo-11 digits.
CREATE OR REPLACE FUNCTION demo.soma_modulo11(s text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE soma integer := 0; peso integer := 2;
BEGIN
  FOR i IN REVERSE length(s)..1 LOOP
    soma := soma + substr(s, i, 1)::integer * peso;
    peso := CASE WHEN peso = 9 THEN 2 ELSE peso + 1 END;
  END LOOP;
  RETURN soma;
END $$;

-- A boleto's 44 digits: bank, currency 9, the general check digit (modulo 11; 0, 10 and 11 give 1),
-- the factor of its due date, its amount in cents (0 for a boleto without amount) and its free field.
CREATE OR REPLACE FUNCTION demo.codigo_barras(banco integer, vencimento date, valor numeric, campo_livre text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  sem_dv text := lpad(banco::text, 3, '0') || '9' || lpad(demo.fator_vencimento(vencimento)::text, 4, '0')
                 || lpad(round(valor * 100)::bigint::text, 10, '0') || campo_livre;
  dv integer := 11 - demo.soma_modulo11(sem_dv) % 11;
BEGIN
  IF length(sem_dv) <> 43 OR sem_dv !~ '^[0-9]+$' THEN
    RAISE EXCEPTION 'boleto de demonstração inválido: %', sem_dv;
  END IF;
  RETURN substr(sem_dv, 1, 4) || CASE WHEN dv IN (0, 10, 11) THEN 1 ELSE dv END || substr(sem_dv, 5);
END $$;

-- The boleto's 47-digit typed line: three fields of the bank, currency and free field, each with its
-- modulo-10 digit, then the general digit, the factor and the amount.
CREATE OR REPLACE FUNCTION demo.linha_digitavel(codigo text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT c1 || demo.dv_modulo10(c1) || c2 || demo.dv_modulo10(c2) || c3 || demo.dv_modulo10(c3)
         || substr(codigo, 5, 1) || substr(codigo, 6, 14)
    FROM (SELECT substr(codigo, 1, 4) || substr(codigo, 20, 5) AS c1, substr(codigo, 25, 10) AS c2,
                 substr(codigo, 35, 10) AS c3) p
$$;

-- The check digit of a bill's digits: its third digit 6 or 7 asks modulo 10, 8 or 9 modulo 11
-- (remainder 0 or 1 gives 0, else 11 less the remainder).
CREATE OR REPLACE FUNCTION demo.dv_conta(identificador text, s text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN identificador IN ('6', '7') THEN demo.dv_modulo10(s)
              WHEN demo.soma_modulo11(s) % 11 IN (0, 1) THEN 0
              ELSE 11 - demo.soma_modulo11(s) % 11 END
$$;

-- A bill's 44 digits: product 8, its segment, the value identifier, the check digit, the amount in
-- cents in 11 digits, the company's code (4 digits) and the free field (25 digits).
CREATE OR REPLACE FUNCTION demo.codigo_barras_conta(segmento integer, identificador integer, valor numeric, empresa text, livre text)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  sem_dv text := '8' || segmento || identificador || lpad(round(valor * 100)::bigint::text, 11, '0') || empresa || livre;
BEGIN
  IF length(sem_dv) <> 43 OR sem_dv !~ '^[0-9]+$' THEN
    RAISE EXCEPTION 'conta de demonstração inválida: %', sem_dv;
  END IF;
  RETURN substr(sem_dv, 1, 3) || demo.dv_conta(identificador::text, sem_dv) || substr(sem_dv, 4);
END $$;

-- The bill's 48-digit typed line: four blocks of 11 digits, each followed by its digit.
CREATE OR REPLACE FUNCTION demo.linha_digitavel_conta(codigo text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT string_agg(b || demo.dv_conta(substr(codigo, 3, 1), b), '' ORDER BY k)
    FROM (SELECT k, substr(codigo, 11 * k + 1, 11) AS b FROM generate_series(0, 3) k) blocos
$$;

-- What the company pays for a boleto of face amount documento due on vencimento and paid on
-- pagamento: less its reductions (rebate, discount), plus the fine and the daily interest once late.
CREATE OR REPLACE FUNCTION demo.valor_pago(documento numeric, vencimento date, pagamento date,
                                           reducoes numeric DEFAULT 0, multa numeric DEFAULT 0, mora_diaria numeric DEFAULT 0)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT documento - reducoes
         + CASE WHEN pagamento > vencimento THEN multa + mora_diaria * (pagamento - vencimento) ELSE 0 END
$$;

-- The demo's own user, whose rights the demo grants: the login the host connects with
-- (korvo.usuario_demo, set by scripts/load-db), else the one loading the demo.
CREATE OR REPLACE FUNCTION demo.usuario() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT upper(COALESCE(NULLIF(current_setting('korvo.usuario_demo', true), ''), current_user))
$$;

-- Fills the barcode, typed line, general digit and factor of a payment modality's boleto from its
-- bank, its title's due date, its face amount and its free field.
CREATE OR REPLACE FUNCTION demo.monta_boleto(chave numeric) RETURNS void LANGUAGE sql AS $$
  UPDATE korvo_fin.titulo_pagar_modalidade m
     SET codigo_barra_boleto = b.cb, linha_digitavel_boleto = demo.linha_digitavel(b.cb),
         digito_codigo_barra = substr(b.cb, 5, 1)::numeric, fator_vencimento = substr(b.cb, 6, 4)::numeric
    FROM (SELECT demo.codigo_barras(x.codigo_banco_fornecedor::integer, CAST(t.data_vencimento_original AS date),
                                    COALESCE(x.valor_documento, 0), x.campo_livre) AS cb
            FROM korvo_fin.titulo_pagar_modalidade x
            JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = x.sequencial_titulo_pagar
           WHERE x.id_titulo_pagar_modalidade = chave) b
   WHERE m.id_titulo_pagar_modalidade = chave
$$;
