-- Q_Verifica_Banco: the title's holding bank, when it is a registered bank.
SELECT /* PRG # 3739 */ t.numero_titulo, t.codigo_banco
  FROM korvo_fin.titulo_pagar t
 WHERE t.sequencial_titulo_pagar = :titulo
   AND EXISTS (SELECT 1 FROM korvo_fin.banco b WHERE b.codigo_banco = t.codigo_banco)
