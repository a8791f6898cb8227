/* A crash reporter for tests: the seven entry points; every call is recorded with the handle it got. */
#include <stdio.h>
#include <string.h>

static char record[4096];
static int handleObject;
static int initializeCalls;

static void add(const char* what, void* handle, const char* a, const char* b) {
    char line[512];
    snprintf(line, sizeof line, "%s(%s%s%s%s%s)\n", what, handle == &handleObject ? "handle" : "other",
             a ? "," : "", a ? a : "", b ? "," : "", b ? b : "");
    if (strlen(record) + strlen(line) < sizeof record) strcat(record, line);
}

void* external_api_initialize(void) {
    ++initializeCalls;
    add("initialize", &handleObject, 0, 0);
    return &handleObject;
}
void external_api_set(void* h, const char* key, const char* value) { add("set", h, key, value); }
void external_api_log(void* h, const char* line) { add("log", h, line, 0); }
void external_api_dispose(void* h) { add("dispose", h, 0, 0); }
void external_api_set_user_identifier(void* h, const char* id) { add("set_user_identifier", h, id, 0); }
void external_api_set_user_name(void* h, const char* name) { add("set_user_name", h, name, 0); }
void external_api_set_user_email(void* h, const char* email) { add("set_user_email", h, email, 0); }

/* For the test: what was called, and how often the reporter was initialised. */
const char* fake_crashlytics_record(void) { return record; }
int fake_crashlytics_initialize_calls(void) { return initializeCalls; }
