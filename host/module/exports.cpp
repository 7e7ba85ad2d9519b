// Exported entry points of the module (filled in by the module-entry work).
