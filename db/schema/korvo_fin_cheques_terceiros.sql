-- The customers' trade name, shown by the received-cheque picker's customer search.
ALTER TABLE korvo_fin.cliente ADD COLUMN IF NOT EXISTS nome_fantazia varchar(100);
