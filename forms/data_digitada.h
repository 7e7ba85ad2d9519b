#pragma once
// Date edits that take a date typed as dd/mm/yyyy, as the masked date fields of the data windows
// do: digits alone or with their slashes, from wherever the cursor stands, and into an empty date.
class QDateEdit;

namespace korvo {

// The edit keeps its own class (the control helpers know it as a plain date edit); a filter of its
// keys does the typing. An empty date is one shown with the edit's special value text.
void aceitaDataDigitada(QDateEdit* edit);

} // namespace korvo
