// A fragment without entry, exit or descriptive procedures.
extern "C" int plain_answer()
{
    return 42;
}
