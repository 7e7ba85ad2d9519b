-- Demo data of the payment-line editor: companies 1 and 2 let the clerk type every surcharge and
-- discount of a line and choose their ledger accounts.
UPDATE korvo_fin.parametros
   SET pag_acrescimo1_permite_conta = 1, pag_acrescimo2_permite_conta = 1, pag_desconto1_permite_conta = 1,
       pag_desconto2_permite_conta = 1, pag_acrescimo1_permite_valor = 1, pag_acrescimo2_permite_valor = 1,
       pag_desconto1_permite_valor = 1, pag_desconto2_permite_valor = 1
 WHERE codigo_empresa IN (1, 2);
