"""A unittest module that holds no test (test_reporting.py)."""
