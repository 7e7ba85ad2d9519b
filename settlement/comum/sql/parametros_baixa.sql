-- The payment parameters of the local company a settlement reads: the four default accounts by
-- their numbers, the twelve surcharge and discount switches and the grouping by supplier.
SELECT /*PRG# 3739*/ c1.conta AS conta_acrescimo1, c2.conta AS conta_acrescimo2, d1.conta AS conta_desconto1,
       d2.conta AS conta_desconto2,
       p.pag_acrescimo1_multa, p.pag_acrescimo1_mora, p.pag_acrescimo1_outros, p.pag_desconto1_desconto_ate,
       p.pag_desconto1_desconto_diario, p.pag_desconto1_abatimento,
       p.pag_acrescimo2_multa, p.pag_acrescimo2_mora, p.pag_acrescimo2_outros, p.pag_desconto2_desconto_ate,
       p.pag_desconto2_desconto_diario, p.pag_desconto2_abatimento, p.agrupar_fornecedor_liquidacao
  FROM korvo_fin.parametros p
  LEFT JOIN korvo_fis.conta_contabil c1 ON c1.codigo_conta_contabil = p.pag_acrescimo1
  LEFT JOIN korvo_fis.conta_contabil c2 ON c2.codigo_conta_contabil = p.pag_acrescimo2
  LEFT JOIN korvo_fis.conta_contabil d1 ON d1.codigo_conta_contabil = p.pag_desconto1
  LEFT JOIN korvo_fis.conta_contabil d2 ON d2.codigo_conta_contabil = p.pag_desconto2
 WHERE p.codigo_empresa = :codigo_empresa
 ORDER BY p.id_parametro
 LIMIT 1
