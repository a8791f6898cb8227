#pragma once

// The crash reporter's context, as CrashlyticsLoader fills it once the reporter's library has
// loaded: five forwarding entries (each passes the reporter's own handle first), the five
// looked-up functions, the reporter's handle and its dispose function.
struct CrashlyticsContext {
    void (*set)(CrashlyticsContext* context, const char* key, const char* value);
    void (*log)(CrashlyticsContext* context, const char* line);
    void (*set_user_identifier)(CrashlyticsContext* context, const char* identifier);
    void (*set_user_name)(CrashlyticsContext* context, const char* name);
    void (*set_user_email)(CrashlyticsContext* context, const char* email);

    void (*external_set)(void* handle, const char* key, const char* value);
    void (*external_log)(void* handle, const char* line);
    void (*external_set_user_identifier)(void* handle, const char* identifier);
    void (*external_set_user_name)(void* handle, const char* name);
    void (*external_set_user_email)(void* handle, const char* email);

    void* handle;
    void (*dispose)(void* handle);
};
