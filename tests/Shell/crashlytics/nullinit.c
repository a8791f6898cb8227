/* A crash reporter for tests whose initialisation gives no handle. */
static int initializeCalls;
static int disposeCalls;

/* Counts the attempt although it yields null, so a test can tell a failed initialisation from one
   that was never tried. */
void* external_api_initialize(void) { ++initializeCalls; return 0; }
/* With all seven entry points defined, the null handle is the only way in which this reporter
   fails. */
void external_api_set(void* h, const char* key, const char* value) { (void)h; (void)key; (void)value; }
void external_api_log(void* h, const char* line) { (void)h; (void)line; }
void external_api_dispose(void* h) { (void)h; ++disposeCalls; }
void external_api_set_user_identifier(void* h, const char* id) { (void)h; (void)id; }
void external_api_set_user_name(void* h, const char* name) { (void)h; (void)name; }
void external_api_set_user_email(void* h, const char* email) { (void)h; (void)email; }

int fake_crashlytics_initialize_calls(void) { return initializeCalls; }
