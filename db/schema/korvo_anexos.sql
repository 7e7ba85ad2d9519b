-- Attachments: the largest file, in MB, that the windows attach to a document (null: 50).
ALTER TABLE korvo.config_korvo ADD COLUMN IF NOT EXISTS tamanho_maximo_anexo numeric;
