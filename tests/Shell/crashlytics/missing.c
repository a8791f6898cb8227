/* A crash reporter for tests that lacks its last entry point (set the user's e-mail). */
static int handleObject;
static int initializeCalls;

void* external_api_initialize(void) { ++initializeCalls; return &handleObject; }
void external_api_set(void* h, const char* key, const char* value) { (void)h; (void)key; (void)value; }
void external_api_log(void* h, const char* line) { (void)h; (void)line; }
void external_api_dispose(void* h) { (void)h; }
void external_api_set_user_identifier(void* h, const char* id) { (void)h; (void)id; }
void external_api_set_user_name(void* h, const char* name) { (void)h; (void)name; }

int fake_crashlytics_initialize_calls(void) { return initializeCalls; }
