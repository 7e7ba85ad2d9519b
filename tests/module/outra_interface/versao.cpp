// The library of the host objects as an ERP built against another interface of the module has it
// loaded: of it the module asks only its version.
extern "C" __attribute__((visibility("default"))) int korvo_interface_version()
{
    return KORVO_OUTRA_INTERFACE;
}
