// A library named like the info library that does not belong to this build.
#if defined(WITH_EXPORTS)
extern "C" __attribute__((visibility("default"))) const char* InfopakBuildId()
{
    return "Datorka 1.0 Infopak 0000000000000000";
}
extern "C" __attribute__((visibility("default"))) void ShowInfo(void*)
{
}
#else
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 1;
}
#endif
