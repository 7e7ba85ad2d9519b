-- Q_Tipo_Baixa: the settlement type typed in the window, when the window settles with it.
SELECT /* PRG # 3739 */ tb.*
  FROM korvo_fin.tipo_baixa tb
 WHERE tb.codigo_tipo_baixa = :tipo_baixa
   AND tb.tipo IN ('B', 'N', 'A', 'T', 'CD')
   AND tb.pagar = 1
   AND pkg_tipo_baixa.permissao_usuario(CAST(tb.codigo_tipo_baixa AS text)) = 1
